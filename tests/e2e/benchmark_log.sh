#!/usr/bin/env bash
# The benchmark as a person runs it: raise the speed through a hot key given
# in the option menu, arm the log with F9, restart with P, and let the demo run
# to its end. The program quits by itself and "avg_fps.txt" holds one line
# whose nominal and measured times agree within 5 % (at least 1.5 s).
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
printf 'fullscreen = n\nwidth = 640\nheight = 480\n' >"$E2E_RUN/data/init.txt"
xset r off

e2e_start_program
e2e_wait_window Orvanta
win=$WINDOW_ID
sleep 5

# Menu: select "speed" (the third item) and give it the hot key K.
e2e_hold "$win" F1
e2e_hold "$win" Down
e2e_hold "$win" Down
e2e_hold "$win" k
e2e_hold "$win" F1

# Holding K moves the slider by a tenth of its range per second.
e2e_hold "$win" k 5
e2e_hold "$win" F9
e2e_hold "$win" p
e2e_wait_exit 240
[ "$EXIT_CODE" = 0 ] || e2e_fail "the demo's end gave exit code $EXIT_CODE"

log=$E2E_RUN/avg_fps.txt
[ -f "$log" ] || e2e_fail "no avg_fps.txt after the demo ended"
lines=$(grep -c 'average fps' "$log" || true)
[ "$lines" = 1 ] || e2e_fail "avg_fps.txt has $lines lines, expected 1: $(cat "$log")"
line=$(head -n1 "$log")
echo "avg_fps.txt: $line"
case "$line" in
    *$'\r') ;;
    *) e2e_fail "the line does not end with CR LF" ;;
esac
nominal=$(echo "$line" | sed -n 's/.*cas (ma byt \([0-9.]*\)):\([0-9.]*\),.*/\1/p')
measured=$(echo "$line" | sed -n 's/.*cas (ma byt \([0-9.]*\)):\([0-9.]*\),.*/\2/p')
speed=$(echo "$line" | sed -n 's/.*rychlost: \([0-9.]*\).*/\1/p')
[ -n "$nominal" ] && [ -n "$measured" ] || e2e_fail "cannot read the times from: $line"
awk -v s="$speed" 'BEGIN { exit !(s > 3.0) }' || e2e_fail "the speed was not raised ($speed)"
# The measured time also holds the last frame (the one whose clock passes the
# end), which a loaded machine can stretch past a second; a timer left running
# from before P, or the speed applied twice, is off by far more.
awk -v n="$nominal" -v m="$measured" 'BEGIN { d = n - m; if (d < 0) d = -d; t = 0.05 * n; if (t < 1.5) t = 1.5; exit !(d <= t) }' ||
    e2e_fail "nominal ${nominal}s and measured ${measured}s differ by more than 5% (or 1.5 s)"
echo "PASS: benchmark line written at the demo's end (speed $speed, nominal $nominal s, measured $measured s)"
