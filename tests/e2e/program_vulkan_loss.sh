#!/usr/bin/env bash
# A lost window surface or Vulkan device, or a frame whose submission fails
# for want of memory, ends orvanta and orvanta-capture (--api vulkan) with
# one line on standard error naming what was lost or failed and exit code 1,
# within a bounded time (a failed frame's fence is never signalled: waiting
# for it would hang), and leaves nothing behind: no picture, no video nor its
# temporary, no results folder or benchmark line of a run still in progress.
# Lavapipe meets none of these by itself, so the test layer
# tests/vulkan_faults/FaultLayer.cpp brings one after the frames a case gives.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
layers=$(cd "$1" && pwd)/vulkan-faults
[ -f "$layers/orvanta_faults.json" ] || e2e_fail "no fault layer in $layers (build the tests)"
e2e_start_xvfb
export SDL_VIDEODRIVER=x11 VK_LAYER_PATH=$layers VK_INSTANCE_LAYERS=VK_LAYER_ORVANTA_faults
printf 'fullscreen = n\nwidth = 320\nheight = 240\n' >"$E2E_RUN/data/init.txt"
capture=$(dirname "$E2E_BIN")/orvanta-capture
# The last line of each fault, by its name.
surface="orvanta: the window's Vulkan surface was lost"
device="orvanta: the Vulkan device was lost"
memory="orvanta: a Vulkan frame could not be submitted (out of device memory)"

# program, the fault, frames drawn before it (- : lost from the
# start, while the scene is built), options. The benchmark's loss falls in
# its first timed run, which at speed 2 lasts over a minute.
cases=(
    "orvanta surface 20 --api vulkan"
    "orvanta device 20 --api vulkan"
    "orvanta memory 20 --api vulkan"
    "orvanta device 40 --api vulkan --benchmark --speed 2 --runs 1 --window --results R"
    "orvanta-capture device 4 --api vulkan --at 3 --size 160x120"
    "orvanta-capture device - --api vulkan --at 3 --size 160x120"
    "orvanta-capture device 20 --api vulkan --video V.mp4 --fps 10 --to 10 --size 160x120"
)

for case in "${cases[@]}"; do
    read -r program fault frames options <<<"$case"
    # shellcheck disable=SC2086 # the options are words
    set -- $options
    binary=$E2E_BIN
    [ "$program" = orvanta-capture ] && binary=$capture
    expected=${!fault}
    before=$(cd "$E2E_RUN" && find . | sort)
    (
        cd "$E2E_RUN"
        export ORVANTA_FAULT=$fault
        [ "$frames" = - ] || export ORVANTA_FAULT_AFTER_FRAMES=$frames
        exec "$binary" "$@" </dev/null >"$E2E_TMP/stdout.log" 2>"$E2E_TMP/program.log"
    ) &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
    e2e_wait_exit 180
    [ "$EXIT_CODE" = 1 ] || e2e_fail "$case: exit code $EXIT_CODE, expected 1"
    # The message is the last line, and no other line says something was
    # lost or that a file or the scene failed.
    [ "$(tail -n 1 "$E2E_TMP/program.log")" = "$expected" ] ||
        e2e_fail "$case: the last line is not \"$expected\""
    others=$(grep -av '^Orvanta device: \|^orvanta-capture: frame [0-9]' "$E2E_TMP/program.log" |
        grep -avxF "$expected" || true)
    [ -z "$others" ] || e2e_fail "$case: more than the message: $others"
    after=$(cd "$E2E_RUN" && find . | sort)
    [ "$after" = "$before" ] ||
        e2e_fail "$case: left behind: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
    echo "$case: $(tail -n 1 "$E2E_TMP/program.log")"
done
echo "PASS: a lost surface or device ends both programs with its message and 1, leaving nothing"
