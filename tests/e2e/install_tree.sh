#!/usr/bin/env bash
# The Release build installed with DESTDIR into a scratch folder: every file
# where it belongs, the desktop file and the AppStream metadata pass their
# validators, the manual pages render, and the installed capture tool,
# started from an unrelated working directory, finds its data and video
# module and writes a frame and a video there. Also the program's command line: --help, --version, refusals.
set -uo pipefail
build=$(cd "${1:?usage: install_tree.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d /tmp/orvanta-install.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export SDL_AUDIODRIVER=dummy

DESTDIR=$scratch/root cmake --install "$build" --prefix /usr/local >"$scratch/install.log" 2>&1 ||
    fail "cmake --install: $(tail -n 5 "$scratch/install.log")"
prefix=$scratch/root/usr/local
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for f in bin/orvanta bin/orvanta-capture "lib/$multiarch/orvanta/liborvanta-video.so" share/orvanta/data/font.bmp \
    share/orvanta/data/Orvanta/earth_2.jpg share/orvanta/data/Orvanta/Ventus.mid \
    share/orvanta/Shaders/Orvanta/vs_dot3_diffuse.txt share/orvanta/references/codepath3-at-84.png share/applications/orvanta.desktop \
    share/icons/hicolor/256x256/apps/orvanta.png share/metainfo/org.orvanta.Orvanta.metainfo.xml \
    share/man/man1/orvanta.1.gz share/man/man1/orvanta-capture.1.gz share/doc/orvanta/copyright \
    share/bash-completion/completions/orvanta share/bash-completion/completions/orvanta-capture; do
    [ -s "$prefix/$f" ] || fail "not installed: $f"
done
[ ! -e "$prefix/share/orvanta/data/.datagen.stamp" ] || fail "the generator's stamp was installed"
[ "$(identify -format '%wx%h %[channels]' "$prefix/share/icons/hicolor/256x256/apps/orvanta.png" 2>&1)" = \
    "256x256 srgba" ] || fail "the icon is not a 256x256 picture with alpha"

desktop-file-validate "$prefix/share/applications/orvanta.desktop" >"$scratch/desktop.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$scratch/desktop.log")"
appstreamcli validate --no-net "$prefix/share/metainfo/org.orvanta.Orvanta.metainfo.xml" \
    >"$scratch/appstream.log" 2>&1 || fail "appstreamcli validate: $(cat "$scratch/appstream.log")"
for page in orvanta orvanta-capture; do
    text=$(MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1.gz" 2>&1)
    grep -q -- '--size' <<<"$text" && grep -q 'EXIT STATUS' <<<"$text" ||
        fail "$page.1 lacks its options or exit status"
    # The help's groups become the page's subsections.
    grep -q '^   Benchmark' <<<"$text" || fail "$page.1 has no Benchmark subsection"
    # bash-completion finds a script by the command's name.
    grep -q "^complete .* $page\$" "$prefix/share/bash-completion/completions/$page" ||
        fail "the installed completion of $page does not complete $page"
done

# From an unrelated directory: the data comes from the installed tree, the
# frame lands where the tool was asked to put it.
mkdir -p "$scratch/elsewhere"
(cd "$scratch/elsewhere" && "$prefix/bin/orvanta-capture" --at 10 --size 160x120 --settle 2 \
    --out frames >"$scratch/capture.log" 2>&1 </dev/null) ||
    fail "installed orvanta-capture exited with $?: $(tail -n 5 "$scratch/capture.log")"
[ -s "$scratch/elsewhere/frames/frame-10.png" ] || fail "no frame from the installed tool"
# Its video module, found from the installed bin/ as the data is.
(cd "$scratch/elsewhere" && "$prefix/bin/orvanta-capture" --video clip.mp4 --size 64x48 --fps 5 \
    --from 20 --to 20.4 --soundfonts none >"$scratch/video.log" 2>&1 </dev/null) ||
    fail "installed orvanta-capture --video exited with $?: $(tail -n 5 "$scratch/video.log")"
grep -q "wrote clip.mp4: 2 frames" "$scratch/video.log" && [ -s "$scratch/elsewhere/clip.mp4" ] ||
    fail "no video from the installed tool: $(tail -n 2 "$scratch/video.log")"

# The program's command line, answered before any window exists.
bin=$build/orvanta
help=$("$bin" --help) || fail "--help exited with $?"
for option in --help --version --window --fullscreen --size --codepath --output-dir; do
    grep -q -- "$option" <<<"$help" || fail "--help does not list $option"
done
"$bin" --version | grep -qx 'orvanta [0-9]*\.[0-9]*\.[0-9]*' || fail "--version: $("$bin" --version)"
for bad in "--no-such-option" "--size 10x10000" "--codepath 4" "--window --fullscreen" \
    "--output-dir $scratch/install.log/sub" "--size"; do
    # shellcheck disable=SC2086
    "$bin" $bad >"$scratch/out.log" 2>"$scratch/err.log" </dev/null
    code=$?
    [ "$code" = 2 ] || fail "'$bad' gave exit code $code"
    [ ! -s "$scratch/out.log" ] && grep -q '^orvanta: ' "$scratch/err.log" &&
        grep -q '^Usage: orvanta' "$scratch/err.log" || fail "'$bad' printed $(cat "$scratch/err.log")"
done

if [ "$failures" -eq 0 ]; then
    echo "PASS: installed tree complete and valid, the installed tool and its video module run from elsewhere;"
    echo "      --help, --version and bad command lines answered"
fi
[ "$failures" -eq 0 ]
