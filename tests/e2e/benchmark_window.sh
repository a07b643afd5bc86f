#!/usr/bin/env bash
# orvanta --benchmark in its real window under Xvfb: the whole demo at speed
# 20 plays twice (--runs 2) and the program ends by itself with exit code 0,
# a benchmark log line per run, the JSON summary on stdout and a whole results
# folder; once in full screen at the size the screen really shows.
# --all-apis runs OpenGL, then Vulkan, into one folder with one report of
# both, and OpenGL alone with a note when there is no Vulkan driver.
# Esc during a second run ends it without a results folder.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
schema=$(cd "$(dirname "$0")/../.." && pwd)/benchmark/result.schema.json

# benchmark JSON OPTION...: orvanta --benchmark at speed 20 in a 320x240
# window with the options, in the run directory, to its end (EXIT_CODE); the
# summary goes to JSON, stderr to program.log.
benchmark() {
    local json=$1
    shift
    (cd "$E2E_RUN" && exec "$E2E_BIN" --benchmark --speed 20 --window --size 320x240 "$@" \
        </dev/null >"$json" 2>"$E2E_TMP/program.log") &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
    e2e_wait_exit 240
}

benchmark "$E2E_TMP/summary.json" --runs 2 --results R
[ "$EXIT_CODE" = 0 ] || e2e_fail "the benchmark ended with exit code $EXIT_CODE"

lines=$(grep -c 'average fps' "$E2E_RUN/avg_fps.txt" || true)
[ "$lines" = 2 ] || e2e_fail "avg_fps.txt has $lines lines: $(cat "$E2E_RUN/avg_fps.txt" 2>&1)"
grep -q '^320 x 240, .*rychlost: 20.00' "$E2E_RUN/avg_fps.txt" ||
    e2e_fail "the log line is wrong: $(cat "$E2E_RUN/avg_fps.txt")"
[ "$(wc -l <"$E2E_TMP/summary.json")" = 1 ] &&
    grep -q '^{"size":\[320,240\],"codePath":3,.*"speed":20.0,.*"results":"R"}$' "$E2E_TMP/summary.json" ||
    e2e_fail "no JSON summary: $(cat "$E2E_TMP/summary.json")"
grep -q '"program": "orvanta"' "$E2E_RUN/R/result.json" || e2e_fail "the result does not name the program"
grep -q '"runs":2,"averageFpsInterval":\[' "$E2E_TMP/summary.json" || e2e_fail "the summary has no spread of two runs"
/usr/bin/python3 "$(dirname "$0")/lib/check_results.py" "$schema" "$E2E_RUN/R" 320 240 ||
    e2e_fail "the results folder is not whole"

# Full screen at a size the X server (one mode, 1024x768, no window manager)
# cannot show runs at its mode, and the line, the summary and the results
# name the size actually shown.
(cd "$E2E_RUN" && exec "$E2E_BIN" --benchmark --speed 20 --runs 1 --fullscreen --size 800x600 --results F \
    </dev/null >"$E2E_TMP/full.json" 2>"$E2E_TMP/program.log") &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
e2e_wait_window Orvanta '1024x768+0+0'
e2e_wait_exit 240
[ "$EXIT_CODE" = 0 ] || e2e_fail "the full-screen benchmark ended with exit code $EXIT_CODE"
tail -n 1 "$E2E_RUN/avg_fps.txt" | grep -q '^1024 x 768, ' ||
    e2e_fail "the full-screen line is wrong: $(tail -n 1 "$E2E_RUN/avg_fps.txt")"
grep -q '^{"size":\[1024,768\],' "$E2E_TMP/full.json" || e2e_fail "full-screen summary: $(cat "$E2E_TMP/full.json")"
# (The folder's contents are checked above; a frame count at this size on a
# software renderer says nothing.)
/usr/bin/python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))["settings"]
sys.exit(not (s["width"], s["height"], s["fullscreen"]) == (1024, 768, True))
' "$E2E_RUN/F/result.json" || e2e_fail "the full-screen result names another size"

# --all-apis: a folder per API, each result naming its API, and one summary
# and report of both.
benchmark "$E2E_TMP/apis.json" --all-apis --runs 1 --results A
[ "$EXIT_CODE" = 0 ] || e2e_fail "--all-apis ended with exit code $EXIT_CODE: $(tail -n 3 "$E2E_TMP/program.log")"
[ "$(wc -l <"$E2E_TMP/apis.json")" = 2 ] &&
    grep -q '"api":"gl",.*"results":"A/gl"}$' "$E2E_TMP/apis.json" &&
    grep -q '"api":"vulkan",.*"results":"A/vulkan"}$' "$E2E_TMP/apis.json" ||
    e2e_fail "--all-apis printed: $(cat "$E2E_TMP/apis.json")"
for api in gl vulkan; do
    /usr/bin/python3 "$(dirname "$0")/lib/check_results.py" "$schema" "$E2E_RUN/A/$api" 320 240 ||
        e2e_fail "--all-apis: the $api results folder is not whole"
    grep -q "\"api\": \"$api\"" "$E2E_RUN/A/$api/result.json" || e2e_fail "A/$api/result.json names another API"
done
grep -q '^A: OpenGL [34]\.[0-9]*, llvmpipe' "$E2E_RUN/A/summary.txt" &&
    grep -q '^B: Vulkan 1\.[0-9.]*, llvmpipe' "$E2E_RUN/A/summary.txt" && grep -q '^whole run ' "$E2E_RUN/A/summary.txt" ||
    e2e_fail "the combined table does not name both APIs: $(head -n 3 "$E2E_RUN/A/summary.txt")"
grep -q '<th>API</th><td>OpenGL [34]\.[0-9]*</td><td>Vulkan 1\.' "$E2E_RUN/A/report.html" ||
    e2e_fail "the combined report does not name both APIs"
[ "$(ls "$E2E_RUN/A")" = "$(printf 'gl\nreport.html\nsummary.txt\nvulkan')" ] ||
    e2e_fail "--all-apis wrote: $(ls "$E2E_RUN/A")"

# Without a Vulkan driver: the OpenGL run alone, with a note.
VK_ICD_FILENAMES=/nonexistent/icd.json benchmark /dev/null --all-apis --runs 1 --results N
[ "$EXIT_CODE" = 0 ] || e2e_fail "--all-apis without Vulkan ended with exit code $EXIT_CODE"
grep -q '^orvanta: no Vulkan run: no Vulkan driver could be started' "$E2E_TMP/program.log" ||
    e2e_fail "no note of the skipped Vulkan run: $(grep -av '^\[' "$E2E_TMP/program.log" | head -n 3)"
[ -s "$E2E_RUN/N/gl/result.json" ] && [ ! -e "$E2E_RUN/N/vulkan" ] && [ -s "$E2E_RUN/N/report.html" ] ||
    e2e_fail "--all-apis without Vulkan wrote: $(ls -R "$E2E_RUN/N" | head)"

# Esc a few seconds into a run at normal speed: no results folder.
(cd "$E2E_RUN" && exec "$E2E_BIN" --benchmark --window --size 320x240 --results S \
    </dev/null >"$E2E_TMP/cut.json" 2>"$E2E_TMP/program.log") &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
e2e_wait_window Orvanta
sleep 3
e2e_hold "$WINDOW_ID" Escape
e2e_wait_exit 60
[ "$EXIT_CODE" = 1 ] || e2e_fail "Esc during the benchmark gave exit code $EXIT_CODE"
[ ! -e "$E2E_RUN/S" ] || e2e_fail "a cut-short run wrote a results folder: $(ls "$E2E_RUN/S")"
grep -q 'did not run to its end' "$E2E_TMP/program.log" || e2e_fail "no message for the cut-short run"
echo "PASS: orvanta --benchmark ends by itself with a whole results folder, in a window and full screen,"
echo "      once per API with --all-apis (OpenGL alone without Vulkan); Esc writes none"
