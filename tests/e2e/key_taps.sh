#!/usr/bin/env bash
# Single key taps, press and release sent together, right after an F4 switch
# while the first frames of the new scene are slow: each tap reaches exactly
# one frame. F12 saves one screenshot per tap; F1 opens the menu, which pauses
# the demo (two screenshots a second apart are then identical, while before it
# they differ); Esc ends the program with exit code 0.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
printf 'fullscreen = n\nwidth = 640\nheight = 480\n' >"$E2E_RUN/data/init.txt"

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
e2e_wait_window Orvanta '640x480+20+30'
e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" F4
e2e_wait_window Orvanta '!640x480+20+30' 120 # full screen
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
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code after an Esc tap is $EXIT_CODE, expected 0"
echo "PASS: F12, F1 and Esc taps each took effect once"
