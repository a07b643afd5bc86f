#!/usr/bin/env bash
# The X server goes away under the running program: it must end by itself
# within 2 s with exit code 1 and one line on standard error saying the display
# connection was lost, without a sanitizer report (no destructor may reach the
# GL driver after the loss). The benchmark was armed with F9 first, so its line
# is still appended to avg_fps.txt, whole; F12 is held while the server dies,
# so screenshots are being written, and every one left is whole.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$source_dir/scripts/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

e2e_init "$1"
e2e_start_xvfb
xvfb_pid=${E2E_PIDS[0]}
printf 'fullscreen = n\nwidth = 320\nheight = 240\n' >"$E2E_RUN/data/init.txt"

e2e_start_program
e2e_wait_window Orvanta '320x240+*'
# A screenshot after each tap shows that a frame has run since: the first
# that frames are being drawn, the second that F9 has been seen.
e2e_tap "$WINDOW_ID" F12
e2e_wait_file "$E2E_RUN/screen000.bmp" 120
e2e_tap "$WINDOW_ID" F9
e2e_tap "$WINDOW_ID" F12
e2e_wait_file "$E2E_RUN/screen001.bmp" 60
xdotool keydown F12
sleep 0.5
kill -KILL "$xvfb_pid"
lost_at=$(date +%s.%N)
wait "$xvfb_pid" 2>/dev/null || true

deadline=$(awk -v t="$lost_at" 'BEGIN { printf "%.3f", t + 2 }')
while e2e_alive && awk -v d="$deadline" -v now="$(date +%s.%N)" 'BEGIN { exit !(now < d) }'; do
    sleep 0.02
done
ended_at=$(date +%s.%N)
e2e_alive && e2e_fail "the program still runs 2 s after its X server ended"
EXIT_CODE=0
wait "$PROGRAM_PID" || EXIT_CODE=$?
took=$(awk -v a="$lost_at" -v b="$ended_at" 'BEGIN { printf "%.2f", b - a }')
echo "ended ${took}s after the X server, exit code $EXIT_CODE"

log=$E2E_TMP/program.log
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
    e2e_fail "sanitizer report after the display was lost"
fi
[ "$EXIT_CODE" = 1 ] || e2e_fail "exit code $EXIT_CODE after the display was lost, expected 1"
grep -q 'connection to the display was lost' "$log" || e2e_fail "no message about the lost display"

fps=$E2E_RUN/avg_fps.txt
[ -f "$fps" ] || e2e_fail "the armed benchmark wrote no avg_fps.txt"
lines=$(grep -c . "$fps" || true)
[ "$lines" = 1 ] || e2e_fail "avg_fps.txt has $lines lines, expected 1: $(cat "$fps")"
grep -qE '^320 x 240, 16 bits, average fps: [0-9.]+, cas \(ma byt 135\.0\):[0-9.]+, rychlost: 1\.00'$'\r''$' "$fps" ||
    e2e_fail "the benchmark line is not whole: $(cat -A "$fps")"

python3 "$source_dir/tests/e2e/lib/check_screenshots.py" "$E2E_RUN" ||
    e2e_fail "a screenshot was left unfinished"
echo "PASS: display lost -> exit 1 in ${took}s, message, benchmark line, whole screenshots"
