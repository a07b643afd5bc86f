#!/usr/bin/env bash
# The benchmark as a person runs it: raise the speed through a hot key given
# in the option menu, arm the log with F9, restart with P, and let the demo run
# to its end. The program quits by itself and "avg_fps.txt" holds one line
# that agrees with the run: the window's size, the raised speed, the nominal
# length 135 s / speed, and a benchmark time that started with P (no longer
# than the test saw pass since it pressed P). How long the demo took on this
# machine is not checked: a loaded machine stretches any frame.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
printf 'fullscreen = n\nwidth = 640\nheight = 480\n' >"$E2E_RUN/data/init.txt"
xset r off

e2e_start_program
e2e_wait_window Orvanta
win=$WINDOW_ID
# A screenshot shows that frames are being drawn: the scene has loaded, and
# each key held from here on reaches frames of its own (keys pressed while it
# loads would all arrive in its first frame).
e2e_tap "$win" F12
e2e_wait_file "$E2E_RUN/screen000.bmp" 180

# Menu: select "speed" (the third item) and give it the hot key K.
e2e_hold "$win" F1
e2e_hold "$win" Down
e2e_hold "$win" Down
e2e_hold "$win" k
e2e_hold "$win" F1

# Holding K moves the slider by a tenth of its range per second.
e2e_hold "$win" k 5
e2e_hold "$win" F9
p_pressed=$(date +%s.%N)
e2e_hold "$win" p
e2e_wait_exit 240
since_p=$(awk -v t="$p_pressed" -v now="$(date +%s.%N)" 'BEGIN { printf "%.2f", now - t }')
[ "$EXIT_CODE" = 0 ] || e2e_fail "the demo's end gave exit code $EXIT_CODE"
e2e_threads_ended

log=$E2E_RUN/avg_fps.txt
[ -f "$log" ] || e2e_fail "no avg_fps.txt after the demo ended"
lines=$(grep -c 'average fps' "$log" || true)
[ "$lines" = 1 ] || e2e_fail "avg_fps.txt has $lines lines, expected 1: $(cat "$log")"
line=$(head -n1 "$log")
echo "avg_fps.txt: $line"
re='^([0-9]+ x [0-9]+, [0-9]+ bits), average fps: ([0-9.]+), cas \(ma byt ([0-9.]+)\):([0-9.]+), rychlost: ([0-9.]+)'$'\r''$'
[[ $line =~ $re ]] || e2e_fail "the line is not whole or does not end with CR LF: $(cat -A "$log")"
mode=${BASH_REMATCH[1]} fps=${BASH_REMATCH[2]} nominal=${BASH_REMATCH[3]}
measured=${BASH_REMATCH[4]} speed=${BASH_REMATCH[5]}
[ "$mode" = "640 x 480, 16 bits" ] || e2e_fail "the line names the mode '$mode', the window is 640 x 480"
# The slider runs from 0.1 to 20; holding K raised it from 1.
awk -v s="$speed" 'BEGIN { exit !(s > 3.0 && s <= 20.0) }' ||
    e2e_fail "the speed was not raised, or left the slider's range ($speed)"
# The nominal length is 135 s at the speed the log shows, both rounded.
awk -v n="$nominal" -v s="$speed" 'BEGIN {
    lo = 135 / (s + 0.005) - 0.05 - 1e-6; hi = 135 / (s - 0.005) + 0.05 + 1e-6
    exit !(n >= lo && n <= hi) }' ||
    e2e_fail "nominal ${nominal}s is not 135 s at speed $speed"
# The average counts frames over the benchmark time: both positive, and that
# time began with P, so it cannot be longer than what passed since P was
# pressed (a timer left running from before P is seconds longer).
awk -v f="$fps" -v m="$measured" -v w="$since_p" 'BEGIN { exit !(f > 0 && m > 0 && m <= w + 0.05) }' ||
    e2e_fail "fps $fps over ${measured}s: not a benchmark that began with P (${since_p}s since P)"
echo "PASS: benchmark line written at the demo's end (speed $speed, nominal $nominal s, measured $measured s, ${since_p}s since P)"
