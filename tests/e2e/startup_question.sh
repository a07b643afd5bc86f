#!/usr/bin/env bash
# Without data/init.txt the program asks "Fullscreen ?". Answered No with a
# real key press on the dialog, it runs windowed at 800 x 600.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
rm -f "$E2E_RUN/data/init.txt"

e2e_start_program
e2e_wait_window "F1 menu" '*' 60
# Esc is the dialog's "No" key.
e2e_tap "$WINDOW_ID" Escape

# Windowed at 800 x 600: the client area sits at (20, 30).
e2e_wait_window Orvanta '800x600+20+30'

e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" Escape
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code after Esc is $EXIT_CODE, expected 0"
echo "PASS: question answered No, windowed 800x600, Esc ends with 0"
