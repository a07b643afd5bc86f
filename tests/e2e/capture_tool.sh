#!/usr/bin/env bash
# orvanta-capture end to end: a whole fixed-step play with its state lines,
# pictures at chosen demo times in every code path, and clear refusals.
set -uo pipefail
build=$(cd "${1:?usage: capture_tool.sh BUILD_DIR}" && pwd)
tool=$build/orvanta-capture
out=$(mktemp -d /tmp/orvanta-capture.XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export SDL_AUDIODRIVER=dummy
cd "$build"

# The whole demo at speed 20, one state line per frame, with no audio device.
SDL_AUDIODRIVER=none "$tool" --play --state --speed 20 --step 0.05 --size 160x120 \
    >"$out/state.jsonl" 2>"$out/play.log" </dev/null || fail "--play exited with $?"
lines=$(grep -c '^{"demoTime"' "$out/state.jsonl")
[ "$lines" -ge 130 ] || fail "--play wrote $lines state lines"
grep -q 'played [0-9]* frames' "$out/play.log" || fail "--play did not report its frame count"
grep -q '"touredPlanet":8' "$out/state.jsonl" || fail "Pluto was never toured"
grep -q '"asteroid":{"inFlight":true' "$out/state.jsonl" || fail "the asteroid never flew"
grep -q '"explosion":{"active":true' "$out/state.jsonl" || fail "no explosion"
last=$(tail -n 1 "$out/state.jsonl" | sed -n 's/^{"demoTime":\([-0-9.e]*\),.*/\1/p')
awk -v t="$last" 'BEGIN { exit !(t >= 135) }' || fail "the play ended at demo time $last"

# Pictures in every code path: one PNG file per picture, and not black.
for path in 1 2 3; do
    dir=$out/cp$path
    "$tool" --codepath "$path" --at 0,124.5 --size 200x150 --settle 3 --out "$dir" \
        >/dev/null 2>"$out/at$path.log" </dev/null || fail "--at in code path $path exited with $?"
    for t in 0 124.5; do
        png=$dir/frame-$t.png
        if [ ! -s "$png" ]; then
            fail "code path $path: frame-$t.png missing"
            continue
        fi
        mean=$(convert "$png" -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null)
        awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "code path $path: frame-$t is black ($mean)"
    done
    [ "$(ls "$dir")" = "$(printf 'frame-0.png\nframe-124.5.png')" ] ||
        fail "code path $path: the pictures are not one PNG each: $(ls "$dir" | tr '\n' ' ')"
done

# The headless benchmark at speed 20, two runs, in a run directory of its own
# so the log it appends to is the test's: one JSON summary with the runs'
# interval, a log line of 6.75 s per run, and a whole results folder. The
# summary's fps is the geometric mean of the runs' fps; the runs last alike,
# so it is at most the pooled frames over the pooled seconds.
run=$out/run
mkdir -p "$run" && ln -s "$build/data" "$build/Shaders" "$run/"
(cd "$run" && "$tool" --benchmark --speed 20 --runs 2 --size 320x240 --results A >"$out/bench.json" \
    2>"$out/bench.log" </dev/null) || fail "--benchmark exited with $?"
json=$(cat "$out/bench.json")
num() { sed -n "s/.*\"$1\":\([-0-9.e+]*\).*/\1/p" <<<"$json"; }
[ "$(wc -l <"$out/bench.json")" = 1 ] &&
    grep -Eq '^\{"size":\[320,240\],"codePath":3,"frames":[0-9]+,"seconds":[0-9.]+,"averageFps":[0-9.]+,"frameMs":\{"median":[0-9.]+,"p95":[0-9.]+,"p99":[0-9.]+,"max":[0-9.]+\},"startupMs":[0-9.]+,"speed":20(\.0+)?,"renderer":"[^"]+","api":"gl","low1PercentFps":[0-9.]+,"low01PercentFps":[0-9.]+,"startup":\{"windowAndContextMs":[0-9.]+,"deviceMs":[0-9.]+,"picturesMs":[0-9.]+,"normalMapsMs":[0-9.]+,"modelsMs":[0-9.]+,"shadersMs":[0-9.]+,"soundMs":[0-9.]+,"otherMs":[0-9.]+\},"runs":2,"averageFpsInterval":\[[0-9.]+,[0-9.]+\],"results":"A"\}$' \
        <<<"$json" || fail "--benchmark printed no summary: $json"
awk -v f="$(num frames)" -v s="$(num seconds)" -v a="$(num averageFps)" -v m="$(num median)" \
    -v p="$(num p95)" -v x="$(num max)" \
    'BEGIN { exit !(f > 10 && s > 11 && s < 20 && a <= 1.001 * f / s && a > 0.5 * f / s && m > 0 && m <= p && p <= x) }' ||
    fail "--benchmark figures disagree: $json"
[ "$(wc -l <"$run/avg_fps.txt")" = 2 ] && grep -q '^320 x 240, 32 bits, average fps: .*rychlost: 20.00' \
    "$run/avg_fps.txt" || fail "the benchmark log line is wrong: $(cat "$run/avg_fps.txt" 2>&1)"
grep -q 'Asteroid flight .*/ 135 s' "$out/bench.log" || fail "no progress on stderr: $(head -c 300 "$out/bench.log")"
schema=$(dirname "$0")/../../benchmark/result.schema.json
/usr/bin/python3 "$(dirname "$0")/lib/check_results.py" "$schema" "$run/A" 320 240 ||
    fail "the results folder is not whole"

# The report in a real browser: it renders (the screenshot is not blank) and
# tries to load nothing (its content policy would refuse and report it).
timeout 90 chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
    --enable-logging=stderr --v=0 --window-size=1100,1600 --screenshot="$out/report.png" \
    "file://$run/A/report.html" >"$out/chromium.log" 2>&1 </dev/null
[ -s "$out/report.png" ] || fail "chromium made no screenshot: $(tail -n 5 "$out/chromium.log")"
colours=$(convert "$out/report.png" -format '%k' info: 2>/dev/null)
[ "${colours:-0}" -gt 500 ] || fail "the report renders blank ($colours colours)"
! grep -Eiq 'Refused to|net::ERR' "$out/chromium.log" ||
    fail "the report tried to load something: $(grep -Ei 'Refused to|net::ERR' "$out/chromium.log" | head -n 3)"

# Every code path in one go; a folder that cannot be made (a file in its
# place) is a clear error with exit code 1 while its JSON still goes to stdout.
mkdir -p "$out/B" && : >"$out/B/codepath-2"
"$tool" --benchmark --all-paths --runs 1 --speed 20 --size 160x120 --results "$out/B" >"$out/all.json" \
    2>"$out/all.log" </dev/null
code=$?
[ "$code" = 1 ] || fail "--all-paths with an unwritable folder gave exit code $code"
[ "$(grep -c '"size":\[160,120\]' "$out/all.json")" = 3 ] || fail "--all-paths printed: $(cat "$out/all.json")"
grep -q '"codePath":2,.*"results":null' "$out/all.json" || fail "code path 2 claims a results folder"
grep -q "cannot create $out/B/codepath-2" "$out/all.log" || fail "no clear message for the unwritable folder"
for path in 1 3; do
    /usr/bin/python3 "$(dirname "$0")/lib/check_results.py" "$schema" "$out/B/codepath-$path" 160 120 ||
        fail "code path $path: the results folder is not whole"
done
[ -s "$out/B/report.html" ] && grep -q '^whole run ' "$out/B/summary.txt" ||
    fail "--all-paths wrote no summary: $(ls "$out/B")"

# Comparing three real results with the first: a row per segment with each
# later result's ratio, interval and verdict (two runs against the same two:
# "same"; one run: "cannot tell"), a report of them all and compare.json;
# bad input names the file and gives exit code 2, writing nothing.
"$tool" --compare "$run/A/result.json" "$run/A/result.json" "$out/B/codepath-1/result.json" \
    --results "$out/C" >"$out/compare.txt" 2>"$out/compare.log" </dev/null || fail "--compare exited with $?"
segment='(Opening|Circling the Sun|Pluto|Neptune|Uranus|Saturn|Jupiter|Mars|Earth|Venus|Mercury|Rise to the asteroid|Asteroid flight|Impact and explosion|Credits) +[0-9.]+- *[0-9.]+'
# (A segment a loaded machine skipped in a run at speed 20 has no ratio: "-".)
[ "$(grep -Ec "^$segment( +[0-9.]+){3} +(1\.000 [0-9.]+-[0-9.]+ same +[0-9.]+ +- cannot tell|- +- - +- +- -)$" "$out/compare.txt")" = 15 ] &&
    grep -Eq '^whole run( +[0-9.]+){3} +1\.000 [0-9.]+-[0-9.]+ same +[0-9.]+ +- cannot tell$' "$out/compare.txt" ||
    fail "--compare printed: $(cat "$out/compare.txt")"
grep -q 'default-src' "$out/C/report.html" 2>/dev/null || fail "--compare wrote no report"
/usr/bin/python3 -c 'import json, sys, jsonschema
jsonschema.validate(json.load(open(sys.argv[2])), json.load(open(sys.argv[1])))' \
    "$(dirname "$0")/../../benchmark/compare.schema.json" "$out/C/compare.json" ||
    fail "compare.json does not follow its schema"
# The report of several results with several runs in a real browser: the
# verdicts, the runs' intervals and the GPU-time line (llvmpipe times the
# GPU) are in the page it rendered, and the page is not blank.
timeout 90 chromium --headless=new --no-sandbox --disable-gpu --dump-dom \
    "file://$out/C/report.html" >"$out/compare-dom.html" 2>"$out/chromium.log" </dev/null
same=$(grep -o 'class="verdict same"' "$out/compare-dom.html" | wc -l)
[ "$same" -gt 0 ] && [ "$(grep -o 'class="verdict unknown"' "$out/compare-dom.html" | wc -l)" = "$same" ] &&
    grep -q 'class="whisker"' "$out/compare-dom.html" && grep -q '>2</b><span>runs<' "$out/compare-dom.html" &&
    grep -q 'class="gpu"' "$out/compare-dom.html" ||
    fail "the compare report lacks verdicts or intervals: $(head -c 300 "$out/compare-dom.html")"
timeout 90 chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
    --window-size=1400,1800 --screenshot="$out/compare.png" "file://$out/C/report.html" \
    >"$out/chromium.log" 2>&1 </dev/null
colours=$(convert "$out/compare.png" -format '%k' info: 2>/dev/null)
[ "${colours:-0}" -gt 500 ] || fail "the compare report renders blank ($colours colours)"
head -c 300 "$run/A/result.json" >"$out/cut.json"
sed 's/orvanta-benchmark\/[0-9]*"/orvanta-benchmark\/99"/' "$run/A/result.json" >"$out/foreign.json"
for bad in cut.json foreign.json missing.json; do
    "$tool" --compare "$run/A/result.json" "$out/$bad" --results "$out/D" >/dev/null \
        2>"$out/bad.log" </dev/null
    code=$?
    [ "$code" = 2 ] || fail "--compare with $bad gave exit code $code"
    grep -q "$out/$bad: " "$out/bad.log" || fail "--compare with $bad does not name it: $(cat "$out/bad.log")"
done
[ ! -e "$out/D" ] || fail "--compare with bad input wrote a folder"

# A bad command line is refused with a message and exit code 2.
"$tool" --size 5x5 --at 1 >/dev/null 2>"$out/bad.log" </dev/null
code=$?
[ "$code" = 2 ] || fail "a bad --size gave exit code $code"
grep -q -- '--size' "$out/bad.log" || fail "a bad --size gave no message"
timeout 60 "$tool" --play --interactive >/dev/null 2>"$out/bad.log" </dev/null
code=$?
[ "$code" = 2 ] || fail "--play --interactive gave exit code $code"

if [ "$failures" -eq 0 ]; then
    echo "PASS: capture tool plays the demo and writes pictures in every code path"
fi
[ "$failures" -eq 0 ]
