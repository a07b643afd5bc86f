#!/usr/bin/env bash
# The whole demo at speed 20 in each code path through orvanta-capture, the
# same scene code the program runs, and a run with a data file missing. In a
# sanitizer build this is the whole-program check: any address,
# undefined-behaviour or leak report fails.
set -uo pipefail
build=$(cd "${1:?usage: program_play_all_paths.sh BUILD_DIR}" && pwd)
tool=$build/orvanta-capture
out=$(mktemp -d /tmp/orvanta-play.XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

export SDL_AUDIODRIVER=dummy
source "$(dirname "$0")/lib/sanitizers.bash"
cd "$build"

for path in 1 2 3; do
    log=$out/play$path.log
    "$tool" --codepath "$path" --play --state --speed 20 --step 0.05 --size 160x120 \
        >"$out/state$path.jsonl" 2>"$log" </dev/null
    code=$?
    if [ "$code" -ne 0 ]; then
        fail "code path $path: the play exited with $code"
    fi
    if e2e_sanitizer_report "$log"; then
        fail "code path $path: sanitizer report"
    fi
    last=$(tail -n 1 "$out/state$path.jsonl" | sed -n 's/^{"demoTime":\([-0-9.e]*\),.*/\1/p')
    awk -v t="${last:-0}" 'BEGIN { exit !(t >= 135) }' ||
        fail "code path $path: the play ended at demo time '${last}'"
    if [ "$code" -ne 0 ] || grep -qE 'Sanitizer|runtime error:' "$log"; then
        head -n 60 "$log"
    fi
done

# A data file missing: the loader's message naming it, then the scene's,
# then exit code 1, with nothing leaked on the way out. The tool is copied
# beside the damaged data, the first place it looks.
run=$out/run
mkdir -p "$run" && cp -rs "$build/data" "$run/data" && ln -s "$build/Shaders" "$run/Shaders"
cp "$tool" "$run/"
rm "$run/data/Orvanta/pluto.jpg"
(cd "$run" && ./orvanta-capture --at 0 --out "$out/missing" >/dev/null 2>"$out/missing.log" </dev/null)
code=$?
[ "$code" = 1 ] || fail "a missing data file gave exit code $code"
awk '/data\/Orvanta\/pluto.jpg/ && !seen { seen = NR } /Chyba pri vytvarani sceny\./ { scene = NR }
     END { exit !(seen && scene > seen) }' "$out/missing.log" ||
    fail "a missing data file: messages were $(cat "$out/missing.log")"
if e2e_sanitizer_report "$out/missing.log"; then
    fail "a missing data file: sanitizer report"
    head -n 60 "$out/missing.log"
fi

if [ "$failures" -eq 0 ]; then
    echo "PASS: the whole demo plays in code paths 1, 2 and 3 with no sanitizer report;"
    echo "      a missing data file ends the run cleanly"
fi
[ "$failures" -eq 0 ]
