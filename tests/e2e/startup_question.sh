#!/usr/bin/env bash
# Without data/init.txt the program asks "Fullscreen ?". Answered No with a
# real key press on the dialog, it runs windowed at 800 x 600.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
rm -f "$E2E_RUN/data/init.txt"

e2e_start_program
e2e_wait_window "F1 menu" "" 30
dialog=$WINDOW_ID
# Esc is the dialog's "No" key.
e2e_press "$dialog" Escape

e2e_wait_window Orvanta
window=$WINDOW_ID
size=$(e2e_client_size "$window")
[ "$size" = 800x600 ] || e2e_fail "client size is $size, expected 800x600 (windowed)"

e2e_press "$window" Escape
e2e_wait_exit 60
code=$EXIT_CODE
[ "$code" = 0 ] || e2e_fail "exit code after Esc is $code, expected 0"
echo "PASS: question answered No, windowed 800x600, Esc ends with 0"
