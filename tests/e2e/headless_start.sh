#!/usr/bin/env bash
# With no display at all nothing blocks: the start-up question is answered No
# on standard error. On SDL's offscreen driver, named by the user, the program
# then runs until it is asked to stop; without any video driver, or with a
# data file missing, it reports the failure and ends. Every way out returns
# from main with no other thread running. Left to choose its video driver
# without a display, the program never falls back to one that shows nothing:
# on either API, windowed or benchmarking, it ends at once with one line and
# exit code 1, leaving no benchmark log and no results folder.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
rm -f "$E2E_RUN/data/init.txt"
unset DISPLAY WAYLAND_DISPLAY

# 1. Offscreen driver: runs; SIGTERM arrives as a quit request, exit code 0.
export SDL_VIDEODRIVER=offscreen
e2e_start_program
sleep 5
e2e_alive || e2e_fail "program ended on its own on the offscreen driver"
kill -TERM "$PROGRAM_PID"
e2e_wait_exit 120
code=$EXIT_CODE
[ "$code" = 0 ] || e2e_fail "exit code after SIGTERM is $code, expected 0"
e2e_threads_ended
grep -q 'F1 menu' "$E2E_TMP/program.log" || e2e_fail "question caption missing on stderr"
grep -q 'Fullscreen ?' "$E2E_TMP/program.log" || e2e_fail "question text missing on stderr"
grep -q 'answered No' "$E2E_TMP/program.log" || e2e_fail "question not answered No"

# 2. No usable video driver at all: the message goes to stderr, non-zero exit.
export SDL_VIDEODRIVER=x11
e2e_start_program
e2e_wait_exit 120
code=$EXIT_CODE
[ "$code" != 0 ] || e2e_fail "display failure ended with exit code 0"
grep -q 'Nemozem inicializovat DX8.1' "$E2E_TMP/program.log" ||
    e2e_fail "video failure message missing on stderr"
e2e_threads_ended

# 3. A data file missing: the scene fails while its pictures are being read
# ahead, with its message, exit code 1. The program is copied beside the
# damaged data, the first place it looks.
export SDL_VIDEODRIVER=offscreen
planets=$(readlink -f "$E2E_RUN/data/Orvanta")
rm "$E2E_RUN/data/Orvanta"
cp -rs "$planets" "$E2E_RUN/data/Orvanta"
rm "$E2E_RUN/data/Orvanta/pluto.jpg"
cp "$E2E_BIN" "$E2E_RUN/orvanta"
E2E_BIN=$E2E_RUN/orvanta
e2e_start_program
e2e_wait_exit 120
[ "$EXIT_CODE" = 1 ] || e2e_fail "a missing data file gave exit code $EXIT_CODE, expected 1"
grep -q 'Chyba pri vytvarani sceny' "$E2E_TMP/program.log" ||
    e2e_fail "scene failure message missing on stderr"
e2e_threads_ended

# 4. No display, the video driver left to the program: no window can be
# opened, and it says so instead of playing unseen. DISPLAY names either
# nothing or a server that is not there (the first free number from 900).
# API|OPTIONS (with --window each)|DISPLAY ("-" unset)
absent=900
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do
    absent=$((absent + 1))
done
E2E_BIN=$(cd "$1" && pwd)/orvanta
while IFS='|' read -r api options display; do
    case_name="--api $api $options --window, DISPLAY=$display"
    run=$E2E_TMP/nodisplay
    rm -rf "$run"
    mkdir -p "$run"
    display_env=(-u DISPLAY)
    [ "$display" = - ] || display_env=("DISPLAY=$display")
    # shellcheck disable=SC2086
    (cd "$run" && exec env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "${display_env[@]}" \
        "$E2E_BIN" --api "$api" $options --window --size 320x240 </dev/null \
        >"$E2E_TMP/nodisplay.log" 2>&1) &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
    # Seconds at most, where the unseen demo ran for minutes.
    e2e_wait_exit 5
    [ "$EXIT_CODE" = 1 ] || e2e_fail "$case_name: exit code $EXIT_CODE, expected 1"
    said=$(cat "$E2E_TMP/nodisplay.log")
    [ "$said" = "[ERROR] Chyba pri tvorbe okna." ] ||
        e2e_fail "$case_name: said '$said', expected the one line about the window"
    left=$(ls -A "$run")
    [ -z "$left" ] || e2e_fail "$case_name: left behind: $left"
done <<EOF
gl||-
gl|--benchmark|-
gl||:$absent
gl|--benchmark|:$absent
vulkan||-
vulkan|--benchmark|-
vulkan||:$absent
vulkan|--benchmark|:$absent
EOF
echo "PASS: headless question answered No; offscreen run stops cleanly; no video and a missing data file fail clearly; no thread left at any of these ends; without a display both APIs, windowed and benchmarking, end at once with one line"
