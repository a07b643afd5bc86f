#!/usr/bin/env bash
# The option menu and free flight as a person uses them, in full screen on an
# X server without a window manager whose one mode (1024x768) is not the
# configured 800x600. The full-screen window covers the screen and its picture
# is whole: the Sun of the demo's start sits at the centre of the screen and
# of the frame F12 reads back. F4 gives the 800x600 window, F4 again full
# screen, as whole. There F1 opens the menu, a click on "demo/interactive"
# switches to free flight and one on "print variable" shows the camera lines,
# F1 closes the menu, W flies the camera (the "vp:" line changes between two
# F12 screenshots), Esc quits with 0.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
printf 'fullscreen = y\nwidth = 800\nheight = 600\n' >"$E2E_RUN/data/init.txt"
xset r off
width=1024
height=768
screen_geometry="${width}x${height}+0+0"

# click ROW: the menu item on that text-grid row (column 20), held 1 s.
click() {
    local x=$((20 * 11 * width / 800 + 4)) y=$(($1 * 16 * height / 600 + 6))
    # Hovering selects the row in one frame; a click in the same frame as
    # the selection would be ignored, so the press comes well after.
    xdotool mousemove --window "$win" "$x" "$y"
    sleep 2
    xdotool mousedown 1
    sleep 1.5
    xdotool mouseup 1
    sleep 1
}

# screenshot: holds F12 until the program saved a new screenshot (a scene
# still being built draws nothing yet); SHOT is the newest one.
screenshot() {
    local previous
    previous=$(e2e_newest_screenshot || true)
    e2e_hold_until_new_screenshot "$win" "$previous"
    SHOT=$(e2e_newest_screenshot)
}

# whole_picture WHEN: P restarts the demo, whose camera looks at the Sun;
# F12's frame has the window's size and the Sun at its centre, and so has
# what the screen shows.
whole_picture() {
    e2e_hold "$win" p 0.5
    screenshot
    local size
    size=$(identify -format %wx%h "$SHOT")
    [ "$size" = "${width}x${height}" ] || e2e_fail "$1: F12 saved a $size picture"
    e2e_sun_at_centre "$SHOT" || e2e_fail "$1: no Sun at the centre of F12's frame"
    import -window root "$E2E_TMP/screen.png"
    e2e_sun_at_centre "$E2E_TMP/screen.png" || e2e_fail "$1: no Sun at the centre of the screen"
}

e2e_start_program
e2e_wait_window Orvanta "$screen_geometry"
win=$WINDOW_ID
whole_picture "full-screen start"
grep -q "full screen runs at 1024 x 768, the display has no 800 x 600 mode" "$E2E_TMP/program.log" ||
    e2e_fail "the size used is not reported"

e2e_hold_until_gone "$win" "$WINDOW_GEOMETRY" F4
e2e_wait_window Orvanta '800x600+20+30'
e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" F4
e2e_wait_window Orvanta "$screen_geometry"
win=$WINDOW_ID
whole_picture "full screen after F4 twice"

e2e_hold "$win" F1
click 13 # "demo/interactive": the first item, row T = 13
click 20 # "print variable": the eighth item
e2e_hold "$win" F1
screenshot
before=$SHOT
sleep 1.5
screenshot
still=$SHOT
e2e_hold "$win" w 2
screenshot
after=$SHOT
[ "$after" != "$before" ] || e2e_fail "the second F12 saved no new screenshot"

# The "vp:" line is text row 2: 32 to 48 units below the top of the 600-unit
# text screen; its text fits in 330 of the 800 units across.
crop="$((330 * width / 800))x$((16 * height / 600))+0+$((32 * height / 600))"
region() { convert "$1" -crop "$crop" +repage -depth 8 rgb:- | md5sum; }
lit=$(convert "$before" -crop "$crop" +repage -colorspace Gray -threshold 50% -format '%[fx:mean]' info:)
awk -v m="$lit" 'BEGIN { exit !(m > 0.015) }' || e2e_fail "no vp: line on the screen ($lit lit)"
# In free flight the camera stands still until a key moves it.
[ "$(region "$before")" = "$(region "$still")" ] || e2e_fail "the camera moved without a key: still in demo mode?"
[ "$(region "$before")" != "$(region "$after")" ] || e2e_fail "the vp: line did not change after W"
full() { convert "$1" -depth 8 rgb:- | md5sum; }
[ "$(full "$before")" != "$(full "$after")" ] || e2e_fail "the picture did not change after W"

e2e_hold "$win" Escape 0.5
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "Esc gave exit code $EXIT_CODE"
echo "PASS: full screen whole at start and after F4, menu click to free flight, W moves the camera, Esc quits"
