#!/usr/bin/env bash
# orvanta-capture stopped by SIGTERM and SIGINT in the middle of a play, a
# benchmark and a video export: each ends after the frame in hand through the
# same ordered teardown as a finished run (scene, device, window, audio), says
# so, exits with code 1 and leaves no sanitizer report; a stopped benchmark
# still appends its line, whole, and a stopped video leaves no file.
set -uo pipefail
build=$(cd "${1:?usage: capture_stop.sh BUILD_DIR}" && pwd)
tool=$build/orvanta-capture
run=$(mktemp -d /tmp/orvanta-capture-stop.XXXXXX)
trap 'rm -rf "$run"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export SDL_AUDIODRIVER=dummy
source "$(dirname "$0")/lib/sanitizers.bash"
ln -s "$build/data" "$build/Shaders" "$run/"
cd "$run"

# stop SIGNAL ARGS...: starts the tool, waits until it draws, sends SIGNAL.
stop() {
    local signal=$1 log=$run/$1.log
    shift
    # A background job starts with SIGINT ignored; a person's Ctrl-C is not.
    env --default-signal=INT "$tool" "$@" --size 160x120 >"$run/$signal.out" 2>"$log" </dev/null &
    local pid=$!
    for _ in $(seq 1 600); do
        # The state lines (and a benchmark's frames) show it is drawing.
        [ -s "$run/$signal.out" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "-$signal" "$pid" 2>/dev/null || fail "$signal: the tool had already ended"
    local code=0
    wait "$pid" || code=$?
    [ "$code" = 1 ] || fail "$signal: exit code $code, expected 1"
    grep -q 'stopped by a signal' "$log" || fail "$signal: no message about the stop"
    if e2e_sanitizer_report "$log"; then
        fail "$signal: sanitizer report"
        cat "$log"
    fi
}

stop TERM --play --state --step 0
stop INT --benchmark --state
[ -f avg_fps.txt ] || fail "the stopped benchmark wrote no avg_fps.txt"
grep -qE '^160 x 120, 32 bits, average fps: [0-9.]+, cas \(ma byt 135\.0\):[0-9.]+, rychlost: 1\.00'$'\r''$' avg_fps.txt ||
    fail "the benchmark line is not whole: $(cat -A avg_fps.txt 2>/dev/null)"
stop INT --video "$run/stopped.mp4" --fps 10 --state
ls "$run/stopped.mp4"* >/dev/null 2>&1 && fail "the stopped video left a file behind"

if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures checks failed"
    exit 1
fi
echo "PASS: SIGTERM and SIGINT stop a play, a benchmark and a video in order, exit code 1, nothing partial"
