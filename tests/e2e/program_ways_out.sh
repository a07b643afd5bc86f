#!/usr/bin/env bash
# Two ways out of the running program under a real X server.
#
# Single key taps, press and release sent together, right after an F4 switch
# while the first frames of the new scene are slow: each tap reaches exactly
# one frame. F12 saves one screenshot per tap; F1 opens the menu, which pauses
# the demo (two screenshots a second apart are then identical, while before it
# they differ); Esc ends the program with exit code 0 and no sanitizer report.
#
# Then the X server goes away under a new run: the program must end by itself
# within 2 s with exit code 1 and one line on standard error saying the
# display connection was lost, without a sanitizer report (no destructor may
# reach the GL driver after the loss). The benchmark was armed with F9 first,
# so its line is still appended to avg_fps.txt, whole; F12 is held while the
# server dies, so screenshots are being written, and every one left is whole.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

source "$(dirname "$0")/lib/sanitizers.bash"

e2e_init "$1"
e2e_start_xvfb
xvfb_pid=${E2E_PIDS[0]}
printf 'fullscreen = n\nwidth = 320\nheight = 240\n' >"$E2E_RUN/data/init.txt"

check_log() {
    if e2e_sanitizer_report "$E2E_TMP/program.log"; then
        e2e_fail "sanitizer report $1"
    fi
}

# Press and release at once: both reach the program before its next frame.
tap() {
    xdotool keydown --delay 0 "$1" keyup --delay 0 "$1"
}

# tap_screenshot N: taps F12 and waits for screenNNN.bmp.
tap_screenshot() {
    tap F12
    e2e_wait_file "$E2E_RUN/$(printf 'screen%03d.bmp' "$1")" 60
}

e2e_start_program
e2e_wait_window Orvanta '320x240+20+30' 180
e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" F4
e2e_wait_window Orvanta '!320x240+20+30' 180 # full screen
e2e_focus "$WINDOW_ID"
tap_screenshot 0
sleep 1
tap_screenshot 1
cmp -s "$E2E_RUN/screen000.bmp" "$E2E_RUN/screen001.bmp" &&
    e2e_fail "the demo did not move between two screenshots a second apart"
tap F1
tap_screenshot 2
sleep 1
tap_screenshot 3
cmp -s "$E2E_RUN/screen002.bmp" "$E2E_RUN/screen003.bmp" ||
    e2e_fail "F1 did not open the menu (the demo went on)"
[ -e "$E2E_RUN/screen004.bmp" ] && e2e_fail "an F12 tap saved more than one screenshot"
tap Escape
e2e_wait_exit 60
check_log "after Esc"
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE after an Esc tap, expected 0"
e2e_threads_ended
rm -f "$E2E_RUN"/screen*.bmp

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
e2e_kill_display "$xvfb_pid" "X server"
took=$TOOK
echo "ended ${took}s after the X server, exit code $EXIT_CODE"

check_log "after the display was lost"
[ "$EXIT_CODE" = 1 ] || e2e_fail "exit code $EXIT_CODE after the display was lost, expected 1"
grep -q 'connection to the display was lost' "$E2E_TMP/program.log" ||
    e2e_fail "no message about the lost display"

fps=$E2E_RUN/avg_fps.txt
[ -f "$fps" ] || e2e_fail "the armed benchmark wrote no avg_fps.txt"
lines=$(grep -c . "$fps" || true)
[ "$lines" = 1 ] || e2e_fail "avg_fps.txt has $lines lines, expected 1: $(cat "$fps")"
grep -qE '^320 x 240, 16 bits, average fps: [0-9.]+, cas \(ma byt 135\.0\):[0-9.]+, rychlost: 1\.00'$'\r''$' "$fps" ||
    e2e_fail "the benchmark line is not whole: $(cat -A "$fps")"

python3 "$E2E_SOURCE_DIR/tests/e2e/lib/check_screenshots.py" "$E2E_RUN" ||
    e2e_fail "a screenshot was left unfinished"
echo "PASS: F12, F1 and Esc taps after F4 each took effect once; display lost -> exit 1 in ${took}s, message, benchmark line, whole screenshots"
