#!/usr/bin/env bash
# orvanta --benchmark in its window under Xvfb against independent frame
# meters that stamp each frame where it is handed to the display: MangoHud
# (Debian's, hooking glXSwapBuffers) on OpenGL, Mesa's overlay layer
# (hooking vkQueuePresentKHR) on Vulkan. The run's average fps agrees within
# 0.5 % on both; on Vulkan also 90 % of its frames within 0.5 ms, p95 and
# p99 within 3 % (tests/e2e/lib/compare_meter.py); the result records how it
# presented.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"

e2e_init "$1"
e2e_start_xvfb
lib=$(dirname "$0")/lib
command -v mangohud >/dev/null || e2e_fail "no mangohud (scripts/packages-test.txt)"

# benchmark API RESULTS [VAR=VALUE...]: orvanta --benchmark on API at speed
# 20 in a 160x120 window with the environment given, in the background.
benchmark() {
    local api=$1 results=$2
    shift 2
    (cd "$E2E_RUN" && exec env "$@" "$E2E_BIN" --benchmark --api "$api" --speed 20 --window \
        --size 160x120 --runs "${RUNS:-1}" --results "$results" \
        </dev/null >/dev/null 2>"$E2E_TMP/program.log") &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

# OpenGL: MangoHud logs every frame from a second after the start and writes
# its log only when logging stops, which its key (left Shift + F2) does,
# pressed once the first run is over and the second one is running.
mkdir -p "$E2E_TMP/mangohud"
RUNS=2 benchmark gl G MANGOHUD=1 MANGOHUD_DLSYM=1 \
    LD_PRELOAD=libMangoHud_dlsym.so:libMangoHud.so LD_LIBRARY_PATH=/usr/\$LIB/mangohud \
    MANGOHUD_CONFIG="no_display,autostart_log=1,log_interval=0,output_folder=$E2E_TMP/mangohud"
deadline=$((SECONDS + 120))
until grep -q '^run 1: ' "$E2E_TMP/program.log"; do
    [ $SECONDS -lt $deadline ] && e2e_alive || e2e_fail "no end of the first OpenGL run"
    sleep 0.1
done
xdotool keydown Shift_L keydown F2
deadline=$((SECONDS + 30))
until ls "$E2E_TMP"/mangohud/orvanta_*[0-9].csv >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || e2e_fail "MangoHud wrote no log"
    sleep 0.1
done
xdotool keyup F2 keyup Shift_L
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "the OpenGL benchmark ended with exit code $EXIT_CODE"
# MangoHud's own stamp wanders by its keyboard poll (compare_meter.py), so
# frame by frame only Mesa's overlay layer is held to the run's figures.
/usr/bin/python3 "$lib/compare_meter.py" --average-only OpenGL "$E2E_RUN/G/frametimes.csv" \
    "$E2E_TMP"/mangohud/orvanta_*[0-9].csv || e2e_fail "OpenGL's frame times are not the meter's"

# Vulkan: the overlay layer writes a line per frame as it goes.
benchmark vulkan V VK_INSTANCE_LAYERS=VK_LAYER_MESA_overlay \
    VK_LAYER_MESA_OVERLAY_CONFIG="no_display,frame_timing,fps_sampling_period=0,output_file=$E2E_TMP/overlay.csv"
e2e_wait_exit 120
[ "$EXIT_CODE" = 0 ] || e2e_fail "the Vulkan benchmark ended with exit code $EXIT_CODE"
/usr/bin/python3 "$lib/compare_meter.py" Vulkan "$E2E_RUN/V/frametimes.csv" "$E2E_TMP/overlay.csv" ||
    e2e_fail "Vulkan's frame times are not the meter's"

# What presented them: an X11 window, without waiting for the refresh.
for api in G V; do
    /usr/bin/python3 -c '
import json, sys
p = json.load(open(sys.argv[1]))["machine"]["presentation"]
sys.exit(not (p["target"], p["displayServer"], p["swapInterval"]) == ("window", "x11", 0)
         or p["presentMode"] not in ("immediate", "mailbox"))
' "$E2E_RUN/$api/result.json" || e2e_fail "$api/result.json: $(grep -A5 presentation "$E2E_RUN/$api/result.json")"
done
echo "PASS: orvanta --benchmark's frame times agree with MangoHud's (OpenGL) and Mesa's overlay's (Vulkan)"
