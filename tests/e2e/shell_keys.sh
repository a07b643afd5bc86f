#!/usr/bin/env bash
# The real program under a real X server: F4 rebuilds window, device and
# scene (windowed -> full screen -> windowed) and the program keeps running,
# held or tapped; two F4 taps while a switch loads its scene switch twice
# more; Esc ends it with exit code 0.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
printf 'fullscreen = n\nwidth = 800\nheight = 600\n' >"$E2E_RUN/data/init.txt"

# Windowed: client area 800 x 600 placed at (20, 30). Full screen: Xvfb's
# single mode, 1024 x 768, the nearest to the configured 800 x 600.
windowed='800x600+20+30'
fullscreen='1024x768+0+0'

e2e_start_program
e2e_wait_window Orvanta "$windowed"
e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" F4
e2e_wait_window Orvanta "$fullscreen"
sleep 1
e2e_alive || e2e_fail "program ended after switching to full screen"

# F4 taps made while a switch rebuilds the scene wait until it is built and
# then reach the program together, before one frame: each switches once. A
# tap starts the switch back to a window; two more while that scene loads
# switch to full screen and back, so the program ends in a newer window.
e2e_tap "$WINDOW_ID" F4
while e2e_windows Orvanta | grep -qx "$WINDOW_ID $fullscreen"; do
    e2e_alive || e2e_fail "program ended after an F4 tap"
    sleep 0.05
done
e2e_wait_window Orvanta "$windowed" 120
loading=$WINDOW_ID
e2e_focus "$loading"
xdotool key --delay 100 F4 F4 # apart enough not to read as the keyboard's repeat
while e2e_windows Orvanta | grep -qx "$loading $windowed"; do
    e2e_alive || e2e_fail "program ended after two F4 taps"
    sleep 0.05
done
e2e_wait_window Orvanta "$windowed" 120
sleep 1
e2e_alive || e2e_fail "program ended after switching back to a window"
e2e_windows Orvanta | grep -qx "$WINDOW_ID $windowed" ||
    e2e_fail "two F4 taps while the scene loaded did not switch twice: $(e2e_windows Orvanta)"

e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" Escape
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code after Esc is $EXIT_CODE, expected 0"
echo "PASS: F4 to full screen and back, two F4 taps during a rebuild switch twice, then Esc with exit code 0"
