#!/usr/bin/env bash
# Random input, as a restless user would give it: taps and holds of the keys
# the help screen lists, F1 menu clicks, wheel notches, F12, F9, P/O/N/M, free
# flight and a few F4 switches, for ORVANTA_E2E_RANDOM_SECONDS (30 under the
# sanitizers, 5 otherwise; longer by hand). The program must keep running
# and end on Esc with exit code 0, with no sanitizer report, only whole
# screenshots and whole benchmark lines. The demo may reach its end and quit
# by itself (exit code 0); the program is then started again.
# ORVANTA_E2E_SEED replays a run; a failure prints its seed.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

source "$(dirname "$0")/lib/sanitizers.bash"

e2e_init "$1"
default_seconds=5
if e2e_sanitizer_build "$1"; then
    default_seconds=30
fi
seconds=${ORVANTA_E2E_RANDOM_SECONDS:-$default_seconds}
seed=${ORVANTA_E2E_SEED:-$(($(date +%s%N) / 1000 % 1000000))}
RANDOM=$seed
echo "random input for ${seconds}s, seed $seed"

fail() {
    e2e_fail "$* (seed $seed: replay with ORVANTA_E2E_SEED=$seed)"
}

e2e_start_xvfb
printf 'fullscreen = n\nwidth = 320\nheight = 240\n' >"$E2E_RUN/data/init.txt"
windowed='320x240+20+30'

check_log() {
    if e2e_sanitizer_report "$E2E_TMP/program.log"; then
        fail "sanitizer report"
    fi
}

# The program ended by itself: only the demo's end may do that.
check_own_end() {
    EXIT_CODE=0
    wait "$PROGRAM_PID" || EXIT_CODE=$?
    check_log
    [ "$EXIT_CODE" = 0 ] || fail "the program ended by itself with exit code $EXIT_CODE"
    e2e_threads_ended
    echo "the demo reached its end; starting again"
}

start() {
    fullscreen=false
    e2e_start_program
    e2e_wait_window Orvanta "$windowed" 180
    e2e_focus "$WINDOW_ID"
}

pick() {
    local choices=("$@")
    echo "${choices[RANDOM % ${#choices[@]}]}"
}

tap_keys=(h F1 F9 F12 p o n m w a s d r c x space Up Down Left Right Prior Next Home End
    Insert Delete BackSpace shift z f k 1 7)
hold_keys=(h n m w a s d c x space Up Down Left Right Prior Next Home End Insert Delete shift F12)
switches=0
max_switches=2

start
deadline=$((SECONDS + seconds))
while [ $SECONDS -lt $deadline ]; do
    if ! e2e_alive; then
        check_own_end
        start
        continue
    fi
    case $((RANDOM % 20)) in
    0 | 1 | 2 | 3 | 4 | 5)
        key=$(pick "${tap_keys[@]}")
        xdotool keydown --delay 0 "$key" keyup --delay 0 "$key" ;;
    6 | 7 | 8 | 9)
        key=$(pick "${hold_keys[@]}")
        xdotool keydown "$key"
        sleep "0.$((RANDOM % 6 + 1))"
        xdotool keyup "$key" ;;
    10 | 11 | 12 | 13)
        # The client area is 320 x 240 in a window and in full screen.
        xdotool mousemove --window "$WINDOW_ID" $((RANDOM % 320)) $((RANDOM % 240)) \
            click "$(pick 1 1 1 3)" 2>/dev/null || true ;;
    14 | 15)
        xdotool click "$(pick 4 5)" 2>/dev/null || true ;;
    16)
        key=$(pick P P P O)
        xdotool keydown --delay 0 "$key" keyup --delay 0 "$key" ;;
    17 | 18)
        if [ "$switches" -lt "$max_switches" ]; then
            switches=$((switches + 1))
            if $fullscreen; then next=$windowed; else next="!$windowed"; fi
            echo "F4 switch $switches"
            xdotool keydown --delay 0 F4 keyup --delay 0 F4
            e2e_wait_window Orvanta "$next" 180
            e2e_focus "$WINDOW_ID"
            if $fullscreen; then fullscreen=false; else fullscreen=true; fi
        fi ;;
    *)
        sleep 0.2 ;;
    esac
    check_log
done

if ! e2e_alive; then
    check_own_end
    start
fi
xdotool keyup shift 2>/dev/null || true
xdotool key --clearmodifiers Escape
e2e_wait_exit 120
check_log
[ "$EXIT_CODE" = 0 ] || fail "exit code after Esc is $EXIT_CODE, expected 0"
e2e_threads_ended

python3 "$E2E_SOURCE_DIR/tests/e2e/lib/check_screenshots.py" "$E2E_RUN" || fail "a screenshot is not whole"
if [ -f "$E2E_RUN/avg_fps.txt" ]; then
    bad=$(grep -cvE '^[0-9]+ x [0-9]+, [0-9]+ bits, average fps: [0-9.]+, cas \(ma byt [0-9.]+\):[0-9.]+, rychlost: [0-9.]+'$'\r''$' \
        "$E2E_RUN/avg_fps.txt" || true)
    [ "$bad" = 0 ] || fail "avg_fps.txt has $bad lines that are not whole: $(cat -A "$E2E_RUN/avg_fps.txt")"
    echo "$(wc -l <"$E2E_RUN/avg_fps.txt") whole benchmark lines"
fi
echo "PASS: ${seconds}s of random input (seed $seed), $switches switches, then Esc with exit code 0"
