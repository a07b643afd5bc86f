#!/usr/bin/env bash
# orvanta --api vulkan on a real X server (lavapipe's swapchain) under the
# Khronos validation layer: the demo's start shows the Sun at the centre of
# the window, F4 gives full screen with the Sun at the centre of the screen
# and F4 again the window, a window resized from outside is followed by the
# frames (F12 saves the window's picture at its new size, on both APIs), Esc
# ends with 0, and the layer reports 0 errors and 0 warnings for every device
# made; a benchmark presents at once and its frames draw nothing the
# best-practices advice speaks of. Killing the X server ends the run with the
# lost-display message and 1; without a Vulkan driver the program refuses
# with one line.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
export SDL_VIDEODRIVER=x11 ORVANTA_VULKAN_VALIDATION=1
printf 'fullscreen = n\nwidth = 640\nheight = 480\n' >"$E2E_RUN/data/init.txt"
xset r off

# sun_in_window WHEN: P restarts the demo (its start looks at the Sun); once
# F12 has saved a frame (a scene still being built draws nothing), that frame
# and the part of the screen the window covers have the Sun at their centre.
sun_in_window() {
    e2e_hold "$WINDOW_ID" p 0.5
    local previous
    previous=$(e2e_newest_screenshot || true)
    e2e_hold_until_new_screenshot "$WINDOW_ID" "$previous"
    e2e_sun_at_centre "$(e2e_newest_screenshot)" || e2e_fail "$1: no Sun at the centre of F12's frame"
    local size=${WINDOW_GEOMETRY%%+*} offset=${WINDOW_GEOMETRY#*+}
    import -window root -crop "${size}+${offset%%+*}+${offset#*+}" +repage "$E2E_TMP/screen.png"
    e2e_sun_at_centre "$E2E_TMP/screen.png" || e2e_fail "$1: no Sun at the centre of the window"
}

# resized_screenshot_is_window API: the window resized to 1000x500 from
# outside; with the menu open (the demo stands still), F12 saves a 1000x500
# picture equal to what the window shows, apart from the menu's panel (F12's
# frame leaves the menu out).
resized_screenshot_is_window() {
    xdotool windowsize "$WINDOW_ID" 1000 500
    e2e_wait_window Orvanta '1000x500+20+30'
    e2e_hold "$WINDOW_ID" F1 0.5
    local panel=(-fill black -draw 'rectangle 215,155 780,340')
    # The menu freezes the scene from the first frame that sees F1, which a
    # scene still being built after the switch (slow under the sanitizers)
    # draws late: F12 waits until the window outside the panel stands still.
    local deadline=$((SECONDS + 90))
    import -window root -crop 1000x500+20+30 +repage "$E2E_TMP/still-a.png"
    convert "$E2E_TMP/still-a.png" "${panel[@]}" "$E2E_TMP/still-a.png"
    while sleep 0.5 && import -window root -crop 1000x500+20+30 +repage "$E2E_TMP/still-b.png" &&
        convert "$E2E_TMP/still-b.png" "${panel[@]}" "$E2E_TMP/still-b.png" &&
        [ "$(compare -metric AE "$E2E_TMP/still-a.png" "$E2E_TMP/still-b.png" null: 2>&1 || true)" != 0 ]; do
        [ $SECONDS -lt $deadline ] || e2e_fail "$1: the window never stood still with the menu open"
        mv "$E2E_TMP/still-b.png" "$E2E_TMP/still-a.png"
    done
    e2e_hold_until_new_screenshot "$WINDOW_ID" "$(e2e_newest_screenshot || true)"
    local shot
    shot=$(e2e_newest_screenshot)
    [ "$(identify -format '%wx%h' "$shot")" = 1000x500 ] ||
        e2e_fail "$1: F12 after the resize saved $(identify -format '%wx%h' "$shot")"
    import -window root -crop 1000x500+20+30 +repage "$E2E_TMP/window.png"
    convert "$shot" "${panel[@]}" "$E2E_TMP/shot-outside.png"
    convert "$E2E_TMP/window.png" "${panel[@]}" "$E2E_TMP/window-outside.png"
    local differing
    differing=$(compare -metric AE "$E2E_TMP/shot-outside.png" "$E2E_TMP/window-outside.png" null: 2>&1) || true
    [ "$differing" = 0 ] || e2e_fail "$1: F12 after the resize differs from the window in $differing pixels"
    e2e_hold "$WINDOW_ID" F1 0.5
}

e2e_start_program --api vulkan
e2e_wait_window Orvanta '640x480+20+30'
sun_in_window "window at the start"

e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" F4
e2e_wait_window Orvanta '1024x768+0+0'
sun_in_window "full screen after F4"

e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" F4
e2e_wait_window Orvanta '640x480+20+30'
# No window manager here: the X server resizes the window as asked, and the
# frames and the swapchain follow the new size.
resized_screenshot_is_window vulkan
sun_in_window "window resized to 1000x500"

e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" Escape
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code after Esc is $EXIT_CODE, expected 0"
e2e_threads_ended
log=$E2E_TMP/program.log
summaries=$(grep -ac '^Orvanta device: Vulkan validation: ' "$log" || true)
clean=$(grep -ac '^Orvanta device: Vulkan validation: 0 errors, 0 warnings$' "$log" || true)
# One device per display: the start and two F4 switches.
[ "$summaries" = 3 ] && [ "$clean" = 3 ] ||
    e2e_fail "validation summaries: $summaries, clean: $clean: $(grep -a -m 3 'validation' "$log")"
# The demo presents in step with the display.
[ "$(grep -ac '^Orvanta device: Vulkan presents: fifo$' "$log")" = 3 ] ||
    e2e_fail "present modes: $(grep -a 'presents:' "$log")"

# A benchmark presents at once (mailbox or immediate), also clean, and no
# frame after the first draws anything the layer's best-practices advice
# speaks of (what it says while loading is listed in the log). The read-back
# buffer of a window this size is not a small allocation to the layer.
(cd "$E2E_RUN" && ORVANTA_VULKAN_VALIDATION=best-practices exec "$E2E_BIN" --api vulkan \
    --benchmark --speed 20 --runs 1 --codepath 1 --window --size 640x480 --results R \
    </dev/null >/dev/null 2>"$E2E_TMP/benchmark.log") &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
e2e_wait_exit 240
[ "$EXIT_CODE" = 0 ] || e2e_fail "the Vulkan benchmark ended with exit code $EXIT_CODE"
grep -aqE '^Orvanta device: Vulkan presents: (mailbox|immediate)$' "$E2E_TMP/benchmark.log" ||
    e2e_fail "benchmark present mode: $(grep -a 'presents:' "$E2E_TMP/benchmark.log")"
grep -aq '^Orvanta device: Vulkan validation: 0 errors, 0 warnings$' "$E2E_TMP/benchmark.log" ||
    e2e_fail "benchmark: $(grep -a -m 3 'validation' "$E2E_TMP/benchmark.log")"
advice=$(grep -a '^Orvanta device: Vulkan best practices: ' "$E2E_TMP/benchmark.log" || true)
[ -n "$advice" ] && ! grep -av ' while loading, 0 in frames$' <<<"$advice" >/dev/null ||
    e2e_fail "benchmark: ${advice:-no best-practices summary}: $(grep -a -m 3 'advice in a frame' "$E2E_TMP/benchmark.log")"

# OpenGL follows a resize the same way.
e2e_start_program --api gl
e2e_wait_window Orvanta '640x480+20+30'
resized_screenshot_is_window gl
e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" Escape
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "OpenGL: exit code after Esc is $EXIT_CODE, expected 0"

# The X server ends under a running Vulkan window.
e2e_start_xvfb
xvfb_pid=${E2E_PIDS[-1]}
export SDL_VIDEODRIVER=x11
e2e_start_program --api vulkan
e2e_wait_window Orvanta '640x480+20+30'
# Only a scene that draws reads the window's events: wait for its first frame.
e2e_hold_until_new_screenshot "$WINDOW_ID" "$(e2e_newest_screenshot || true)"
e2e_kill_display "$xvfb_pid" "X server"
[ "$EXIT_CODE" = 1 ] || e2e_fail "exit code $EXIT_CODE after the display was lost, expected 1"
grep -aqE 'orvanta: (the connection to the display|the window.s Vulkan surface) was lost' "$log" ||
    e2e_fail "no message about the lost display"

# No Vulkan driver: one line and 1, before any window.
status=0
(cd "$E2E_RUN" && VK_ICD_FILENAMES=/nonexistent/icd.json "$E2E_BIN" --api vulkan --window \
    >"$E2E_TMP/none.log" 2>&1 </dev/null) || status=$?
[ "$status" = 1 ] || e2e_fail "--api vulkan without a driver exited with $status"
grep -q '^orvanta: --api vulkan: no Vulkan driver could be started' "$E2E_TMP/none.log" ||
    e2e_fail "--api vulkan without a driver said: $(cat "$E2E_TMP/none.log")"
grep -a "was lost" "$log"
echo "PASS: Vulkan window, F4 both ways, resize followed on both APIs, Esc -> 0 with a clean validation layer; lost display -> 1; no driver -> 1"
