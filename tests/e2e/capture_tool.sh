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

# Pictures in every code path: files written, and not black.
for path in 1 2 3; do
    dir=$out/cp$path
    "$tool" --codepath "$path" --at 0,124.5 --size 200x150 --settle 3 --out "$dir" \
        >/dev/null 2>"$out/at$path.log" </dev/null || fail "--at in code path $path exited with $?"
    for t in 0 124.5; do
        png=$dir/frame-$t.png
        if [ ! -s "$png" ] || [ ! -s "$dir/frame-$t.bmp" ]; then
            fail "code path $path: frame-$t missing"
            continue
        fi
        mean=$(convert "$png" -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null)
        awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }' || fail "code path $path: frame-$t is black ($mean)"
    done
done

# The headless benchmark at speed 20, in a run directory of its own so the log
# it appends to is the test's: one JSON summary and one log line of 6.75 s.
run=$out/run
mkdir -p "$run" && ln -s "$build/data" "$build/Shaders" "$run/"
(cd "$run" && "$tool" --benchmark --speed 20 --size 160x120 >"$out/bench.json" \
    2>"$out/bench.log" </dev/null) || fail "--benchmark exited with $?"
json=$(cat "$out/bench.json")
num() { sed -n "s/.*\"$1\":\([-0-9.e+]*\).*/\1/p" <<<"$json"; }
[ "$(wc -l <"$out/bench.json")" = 1 ] &&
    grep -Eq '^\{"size":\[160,120\],"codePath":3,"frames":[0-9]+,"seconds":[0-9.]+,"averageFps":[0-9.]+,"frameMs":\{"median":[0-9.]+,"p95":[0-9.]+,"p99":[0-9.]+,"max":[0-9.]+\},"startupMs":[0-9.]+,"speed":20.00,"renderer":"[^"]+"\}$' \
        <<<"$json" || fail "--benchmark printed no summary: $json"
awk -v f="$(num frames)" -v s="$(num seconds)" -v a="$(num averageFps)" -v m="$(num median)" \
    -v p="$(num p95)" -v x="$(num max)" \
    'BEGIN { exit !(f > 10 && s > 5.5 && s < 10 && (a - f / s) ^ 2 < (0.01 * a) ^ 2 && m > 0 && m <= p && p <= x) }' ||
    fail "--benchmark figures disagree: $json"
[ "$(wc -l <"$run/avg_fps.txt")" = 1 ] && grep -q '^160 x 120, 32 bits, average fps: .*rychlost: 20.00' \
    "$run/avg_fps.txt" || fail "the benchmark log line is wrong: $(cat "$run/avg_fps.txt" 2>&1)"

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
