#!/usr/bin/env bash
# The Debian package from the Release build: cpack makes it, lintian finds no
# error in it, it carries both programs' bash completion, and unpacked
# (dpkg-deb -x) into a scratch folder its program runs under Xvfb from another
# directory with no audio driver chosen and no XDG_RUNTIME_DIR: a window, F4
# to full screen, Esc, exit code 0, and nothing on stderr.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"
build=$(cd "${1:?usage: deb_package.sh BUILD_DIR}" && pwd)

e2e_init "$build"
packages=$E2E_TMP/packages
(cd "$build" && cpack -G DEB -B "$packages" >"$E2E_TMP/cpack.log" 2>&1) || e2e_fail "cpack failed"
deb=$(ls "$packages"/orvanta_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || e2e_fail "no orvanta_<version>_amd64.deb in $(ls "$packages")"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libepoxy0 libjpeg62-turbo fluid-soundfont-gm; do
    grep -q "$needed" <<<"$depends" || e2e_fail "Depends lacks $needed: $depends"
done
lintian --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian.log" 2>&1 || true
if grep -q '^E: ' "$E2E_TMP/lintian.log"; then
    e2e_fail "lintian errors: $(grep '^E: ' "$E2E_TMP/lintian.log")"
fi

unpacked=$E2E_TMP/unpacked
dpkg-deb -x "$deb" "$unpacked"
for program in orvanta orvanta-capture; do
    [ -s "$unpacked/usr/share/bash-completion/completions/$program" ] ||
        e2e_fail "the package lacks the bash completion of $program"
done
E2E_BIN=$unpacked/usr/bin/orvanta
E2E_RUN=$E2E_TMP/elsewhere
mkdir -p "$E2E_RUN"
e2e_start_xvfb
unset SDL_AUDIODRIVER XDG_RUNTIME_DIR
(cd "$E2E_RUN" && exec "$E2E_BIN" --window --size 320x240 </dev/null \
    >"$E2E_TMP/program.log" 2>"$E2E_TMP/stderr.log") &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")

e2e_wait_window Orvanta '320x240+20+30'
e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" F4
e2e_wait_window Orvanta '!320x240+20+30'
e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" Escape
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code after Esc is $EXIT_CODE, expected 0"
[ ! -s "$E2E_TMP/stderr.log" ] || e2e_fail "stderr was not empty: $(cat "$E2E_TMP/stderr.log")"
echo "PASS: $(basename "$deb"): lintian finds no error; unpacked, it runs from elsewhere,"
echo "      F4 and Esc work, exit code 0, a quiet stderr"
