#!/usr/bin/env bash
# The program in a real Wayland session: sway on wlroots' headless backend
# with its software (pixman) renderer, the program on SDL's wayland driver.
#  1. --window: the window appears at 320x240 with the keyboard focus; the
#     session's end (SIGTERM) ends it with exit code 0 and a quiet stderr.
#  2. --fullscreen: the window covers the output; the same clean end.
#  3. --benchmark: the whole demo plays, exit code 0, a result and a picture
#     of every segment read back from the Wayland window.
#  4. The compositor killed under the program: one line about the lost
#     display on stderr and exit code 1.
# No keys are pressed: SDL 2.26 crashes now and then when a virtual keyboard
# (wtype) appears or changes its keymap, and repeats F4 without end once the
# window F4 destroys took its release. Weston's headless backend offers no
# wl_seat, without which SDL 2.26 crashes in SDL_Init; sway refuses to run as
# root, so as root the compositor runs as nobody.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.bash"
build=$(cd "${1:?usage: wayland_session.sh BUILD_DIR}" && pwd)
for tool in sway swaymsg jq setpriv; do
    command -v "$tool" >/dev/null || e2e_fail "no $tool (test.sh installs sway and jq)"
done

e2e_init "$build"
# The compositor's user must reach its runtime folder inside the scratch one.
chmod 711 "$E2E_TMP"
runtime=$E2E_TMP/wayland
mkdir -m 700 "$runtime"
as_compositor=()
if [ "$(id -u)" = 0 ]; then
    chown nobody "$runtime"
    as_compositor=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
cat >"$runtime/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1024x768
for_window [title="^Orvanta$"] floating enable
EOF
chmod 644 "$runtime/sway.conf"
export XDG_RUNTIME_DIR=$runtime SDL_VIDEODRIVER=wayland

start_sway() {
    rm -f "$runtime"/wayland-* "$runtime"/sway-ipc.*
    "${as_compositor[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$runtime/sway.conf" >"$E2E_TMP/sway.log" 2>&1 &
    SWAY_PID=$!
    E2E_PIDS+=("$SWAY_PID")
    local deadline=$((SECONDS + 30)) socket="" ipc=""
    while [ $SECONDS -lt $deadline ]; do
        socket=$(cd "$runtime" && ls wayland-[0-9] 2>/dev/null | head -n 1) || true
        ipc=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1) || true
        [ -n "$socket" ] && [ -n "$ipc" ] && break
        kill -0 "$SWAY_PID" 2>/dev/null || e2e_fail "sway did not start: $(tail -n 5 "$E2E_TMP/sway.log")"
        sleep 0.1
    done
    [ -n "$socket" ] && [ -n "$ipc" ] || e2e_fail "sway made no socket within 30 s"
    export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc
}

# The program's window as sway sees it: "WxH fullscreen focused".
window() {
    swaymsg -t get_tree 2>/dev/null | jq -r '.. | objects | select(.name? == "Orvanta")
        | "\(.window_rect.width)x\(.window_rect.height) \(.fullscreen_mode) \(.focused)"'
}

wait_window() {
    local expected=$1 deadline=$((SECONDS + 120)) seen=""
    while [ $SECONDS -lt $deadline ]; do
        seen=$(window)
        [ "$seen" = "$expected" ] && return 0
        e2e_alive || e2e_fail "the program ended while its window was awaited (seen: '$seen')"
        sleep 0.2
    done
    e2e_fail "window '$seen', expected '$expected'"
}

start_program() {
    (cd "$E2E_RUN" && exec "$E2E_BIN" "$@" </dev/null >"$E2E_TMP/stdout.log" \
        2>"$E2E_TMP/stderr.log") &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

# The end of a session: SIGTERM, which SDL turns into a request to quit.
end_program() {
    kill -TERM "$PROGRAM_PID"
}

# quiet_exit WHAT [NOTE]: exit code 0, and stderr empty or only NOTE (a
# regular expression matching the whole of it).
quiet_exit() {
    e2e_wait_exit 60
    [ "$EXIT_CODE" = 0 ] || e2e_fail "$1: exit code $EXIT_CODE, expected 0"
    if [ -n "${2:-}" ]; then
        grep -qxE "$2" "$E2E_TMP/stderr.log" && [ "$(wc -l <"$E2E_TMP/stderr.log")" = 1 ] ||
            e2e_fail "$1: stderr was $(cat "$E2E_TMP/stderr.log")"
    else
        [ ! -s "$E2E_TMP/stderr.log" ] || e2e_fail "$1: stderr was $(cat "$E2E_TMP/stderr.log")"
    fi
}

start_sway

start_program --window --size 320x240
wait_window "320x240 0 true"
end_program
quiet_exit "a window"

start_program --fullscreen --size 320x240
wait_window "1024x768 1 true"
end_program
# SDL offers the output's size and smaller emulated modes, scaled to cover it;
# 320 x 240 is none of them, so the program notes the mode it chose.
quiet_exit "full screen" \
    "orvanta: full screen runs at [0-9]+ x [0-9]+, the display has no 320 x 240 mode"

results=$E2E_TMP/results
start_program --benchmark --speed 20 --runs 1 --window --size 320x240 --results "$results"
wait_window "320x240 0 true"
e2e_wait_exit 300
[ "$EXIT_CODE" = 0 ] || e2e_fail "the benchmark: exit code $EXIT_CODE"
unexpected=$(tr '\r' '\n' <"$E2E_TMP/stderr.log" | grep -vE '^(\[ ?[0-9]+/15\] .*|([^ ]+: )?run [0-9]+: [0-9.]+ fps|orvanta: wrote .*report\.html|)$' || true)
[ -z "$unexpected" ] || e2e_fail "the benchmark said on stderr: $unexpected"
[ -s "$results/result.json" ] || e2e_fail "the benchmark wrote no result.json"
pictures=$(grep -o 'data:image/png;base64,[A-Za-z0-9+/]' "$results/report.html" | wc -l)
[ "$pictures" = 15 ] || e2e_fail "report.html shows $pictures segment pictures, expected 15"

start_program --window --size 320x240
wait_window "320x240 0 true"
e2e_kill_display "$SWAY_PID" compositor
[ "$EXIT_CODE" = 1 ] || e2e_fail "exit code $EXIT_CODE after the compositor ended, expected 1"
[ "$(cat "$E2E_TMP/stderr.log")" = "orvanta: the connection to the display was lost" ] ||
    e2e_fail "stderr after the compositor ended: $(cat "$E2E_TMP/stderr.log")"

echo "PASS: under sway (headless, pixman): window, full screen, the whole benchmark with its"
echo "      pictures, exit 0 and a quiet stderr; compositor killed -> one line, exit 1 after ${TOOK}s"
