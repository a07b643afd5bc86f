#!/usr/bin/env bash
# The real program under a real X server: F4 rebuilds window, device and
# scene (windowed -> full screen -> windowed) and the program keeps running;
# Esc ends it with exit code 0.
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

e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" F4
e2e_wait_window Orvanta "$windowed"
sleep 1
e2e_alive || e2e_fail "program ended after switching back to a window"

e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" Escape
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code after Esc is $EXIT_CODE, expected 0"
echo "PASS: F4 to full screen and back, then Esc with exit code 0"
