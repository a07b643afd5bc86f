#!/usr/bin/env bash
# The real program under a real X server: F4 rebuilds the display and the
# program keeps running; Esc ends it with exit code 0.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
printf 'fullscreen = n\nwidth = 800\nheight = 600\n' >"$E2E_RUN/data/init.txt"

e2e_start_program
e2e_wait_window Orvanta
first=$WINDOW_ID
size=$(e2e_client_size "$first")
[ "$size" = 800x600 ] || e2e_fail "windowed client size is $size, expected 800x600"

# To full screen and back: each F4 destroys window, device and scene and
# builds them again.
e2e_press "$first" F4
e2e_wait_window Orvanta "$first"
second=$WINDOW_ID
sleep 1
e2e_alive || e2e_fail "program ended after the first F4"

e2e_press "$second" F4
e2e_wait_window Orvanta "$second"
third=$WINDOW_ID
sleep 1
e2e_alive || e2e_fail "program ended after the second F4"
size=$(e2e_client_size "$third")
[ "$size" = 800x600 ] || e2e_fail "client size after switching back is $size, expected 800x600"

e2e_press "$third" Escape
e2e_wait_exit 60
code=$EXIT_CODE
[ "$code" = 0 ] || e2e_fail "exit code after Esc is $code, expected 0"
echo "PASS: F4 twice, then Esc with exit code 0"
