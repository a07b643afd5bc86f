#!/usr/bin/env bash
# The option menu and free flight as a person uses them: F1 opens the menu, a
# click on "demo/interactive" switches to free flight and one on "print
# variable" shows the camera lines, F1 closes the menu, W flies the camera
# (the "vp:" line changes between two F12 screenshots), Esc quits with 0.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
printf 'fullscreen = n\nwidth = 640\nheight = 480\n' >"$E2E_RUN/data/init.txt"
xset r off

# click ROW: the menu item on that text-grid row (column 20), held 1 s.
click() {
    local x=$((20 * 11 * 640 / 800 + 4)) y=$(($1 * 16 * 480 / 600 + 6))
    # Hovering selects the row in one frame; a click in the same frame as
    # the selection would be ignored, so the press comes well after.
    xdotool mousemove --window "$win" "$x" "$y"
    sleep 2
    xdotool mousedown 1
    sleep 1.5
    xdotool mouseup 1
    sleep 1
}

e2e_start_program
e2e_wait_window Orvanta
win=$WINDOW_ID
sleep 5

e2e_hold "$win" F1
click 13 # "demo/interactive": the first item, row T = 13
click 20 # "print variable": the eighth item
e2e_hold "$win" F1
e2e_hold "$win" F12 0.5
shots=("$E2E_RUN"/screen*.bmp)
[ -e "${shots[0]}" ] || e2e_fail "F12 saved no screenshot"
before=${shots[0]}
sleep 1.5
e2e_hold "$win" F12 0.5
shots=("$E2E_RUN"/screen*.bmp)
still=${shots[${#shots[@]} - 1]}
e2e_hold "$win" w 2
e2e_hold "$win" F12 0.5
shots=("$E2E_RUN"/screen*.bmp)
after=${shots[${#shots[@]} - 1]}
[ "$after" != "$before" ] || e2e_fail "the second F12 saved no new screenshot"

# The "vp:" line is text row 2: 32 to 48 units below the top of the 600-unit
# text screen, so pixel rows 25 to 39 of 480 (the BMP is stored bottom-up).
region() { convert "$1" -crop 330x15+0+25 +repage -depth 8 rgb:- | md5sum; }
lit=$(convert "$before" -crop 330x15+0+25 +repage -colorspace Gray -threshold 50% -format '%[fx:mean]' info:)
awk -v m="$lit" 'BEGIN { exit !(m > 0.015) }' || e2e_fail "no vp: line on the screen ($lit lit)"
# In free flight the camera stands still until a key moves it.
[ "$(region "$before")" = "$(region "$still")" ] || e2e_fail "the camera moved without a key: still in demo mode?"
[ "$(region "$before")" != "$(region "$after")" ] || e2e_fail "the vp: line did not change after W"
full() { convert "$1" -depth 8 rgb:- | md5sum; }
[ "$(full "$before")" != "$(full "$after")" ] || e2e_fail "the picture did not change after W"

e2e_hold "$win" Escape 0.5
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "Esc gave exit code $EXIT_CODE"
echo "PASS: menu click to free flight, W moves the camera, Esc quits"
