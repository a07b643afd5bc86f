#!/usr/bin/env bash
# The program under a real X server switched between window and full screen
# many times in a row (ORVANTA_E2E_SWITCHES, 20 unless set), then ended with
# Esc. Every switch rebuilds window, device and scene, so the memory in use
# after the last switch must match the memory after the first ones; in a
# sanitizer build the exit also checks that nothing leaked.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

switches=${ORVANTA_E2E_SWITCHES:-20}
# The allocator's arenas and the driver's caches reach their high-water mark
# over the first switches; from the baseline switch on, memory in use may grow
# by the margin at most, apart from its largest single step (the driver grows
# a cache or a thread pool once in a while). A leak grows with every switch.
baseline_switch=6
margin_kb=${ORVANTA_E2E_RSS_MARGIN_KB:-4096}

# Large blocks (textures, meshes) always come from their own mappings and go
# back to the system when freed; otherwise the allocator's growing mmap
# threshold keeps freed pictures in its heap and memory in use moves in
# picture-sized steps that say nothing about leaks.
export MALLOC_MMAP_THRESHOLD_=1048576
source "$(dirname "$0")/lib/sanitizers.bash"

e2e_init "$1"
sanitized=false
if e2e_sanitizer_build "$1"; then
    sanitized=true
fi
e2e_start_xvfb
printf 'fullscreen = n\nwidth = 640\nheight = 480\n' >"$E2E_RUN/data/init.txt"

rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$PROGRAM_PID/status"
}

e2e_start_program
e2e_wait_window Orvanta '640x480+*'
settled_rss=0
previous_rss=0
largest_step=0
for i in $(seq 1 "$switches"); do
    # Full screen covers the X server's one mode, 1024x768: no window manager
    # resizes the window, so it is made at that size.
    if [ $((i % 2)) = 1 ]; then next='1024x768+0+0'; else next='640x480+20+30'; fi
    e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" F4
    e2e_wait_window Orvanta "$next"
    sleep 1
    e2e_alive || e2e_fail "program ended after switch $i"
    rss=$(rss_kb)
    echo "switch $i: $rss kB in use"
    if [ "$i" = "$baseline_switch" ]; then
        settled_rss=$rss
    elif [ "$i" -gt "$baseline_switch" ] && [ $((rss - previous_rss)) -gt "$largest_step" ]; then
        largest_step=$((rss - previous_rss))
    fi
    previous_rss=$rss
done
final_rss=$(rss_kb)
echo "memory in use after switch $baseline_switch: ${settled_rss} kB, after switch $switches: ${final_rss} kB, largest step ${largest_step} kB"

e2e_hold_until_gone "$WINDOW_ID" "$WINDOW_GEOMETRY" Escape
e2e_wait_exit 180
if e2e_sanitizer_report "$E2E_TMP/program.log"; then
    e2e_fail "sanitizer report after $switches switches"
fi
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code after Esc is $EXIT_CODE, expected 0"
e2e_threads_ended

# Allocator quarantine makes memory figures meaningless under the sanitizers;
# there the leak check at exit stands in for this comparison.
if ! $sanitized && [ "$switches" -gt "$baseline_switch" ]; then
    growth=$((final_rss - settled_rss - largest_step))
    [ "$growth" -le "$margin_kb" ] ||
        e2e_fail "memory grew by ${growth} kB over $((switches - baseline_switch)) switches besides a step of ${largest_step} kB (allowed ${margin_kb} kB)"
fi
echo "PASS: $switches switches between window and full screen, then Esc, nothing lost"
