# Shared helpers for the end-to-end tests (sourced, not run by ctest).
# Every wait is bounded; everything started here is ended by e2e_cleanup.

E2E_PIDS=()
E2E_TMP=""

e2e_fail() {
    echo "FAIL: $*" >&2
    for f in "$E2E_TMP"/*.log; do
        [ -f "$f" ] || continue
        echo "---- $f" >&2
        tail -n 40 "$f" >&2
    done
    exit 1
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    sleep 0.5
    for pid in "${E2E_PIDS[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    E2E_PIDS=()
    if [ -n "$E2E_TMP" ]; then
        rm -rf "$E2E_TMP"
    fi
}

# e2e_init BUILD_DIR: scratch directory and a private run directory that
# shares the build's data files but has its own data/init.txt.
e2e_init() {
    local build=$1
    [ -x "$build/orvanta" ] || e2e_fail "no program at $build/orvanta"
    E2E_TMP=$(mktemp -d /tmp/orvanta-e2e.XXXXXX)
    trap e2e_cleanup EXIT
    E2E_BIN=$(cd "$build" && pwd)/orvanta
    E2E_RUN=$E2E_TMP/run
    mkdir -p "$E2E_RUN/data"
    local entry
    for entry in "$build"/data/* "$build"/data/.[!.]*; do
        [ -e "$entry" ] || continue
        [ "$(basename "$entry")" = init.txt ] && continue
        ln -s "$(cd "$(dirname "$entry")" && pwd)/$(basename "$entry")" "$E2E_RUN/data/"
    done
    if [ -d "$build/Shaders" ]; then
        ln -s "$(cd "$build/Shaders" && pwd)" "$E2E_RUN/Shaders"
    fi
}

# e2e_start_xvfb: a private X server; sets DISPLAY.
e2e_start_xvfb() {
    local fdfile=$E2E_TMP/display
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fdfile" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 1 100); do
        if [ -s "$fdfile" ]; then
            export DISPLAY=":$(head -n1 "$fdfile")"
            unset WAYLAND_DISPLAY SDL_VIDEODRIVER
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "Xvfb did not start"
}

# e2e_start_program: starts orvanta in the run directory; sets PROGRAM_PID.
e2e_start_program() {
    (cd "$E2E_RUN" && exec "$E2E_BIN" </dev/null >"$E2E_TMP/program.log" 2>&1) &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

e2e_alive() {
    kill -0 "$PROGRAM_PID" 2>/dev/null
}

# e2e_visible_windows NAME: ids of mapped top-level windows with exactly that
# title (xwininfo reads UTF-8 titles, which xdotool's search misses).
e2e_visible_windows() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | grep -F " \"$1\": " |
        awk '$1 ~ /^0x/ { print $1 }'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
        fi
    done
}

# e2e_wait_window NAME [NOT_ID] [SECONDS]: sets WINDOW_ID to a visible window
# with exactly that title (other than NOT_ID).
e2e_wait_window() {
    local name=$1 not=${2:-} seconds=${3:-120}
    local deadline=$((SECONDS + seconds)) id
    while [ $SECONDS -lt $deadline ]; do
        for id in $(e2e_visible_windows "$name"); do
            if [ "$id" != "$not" ]; then
                WINDOW_ID=$id
                return 0
            fi
        done
        e2e_alive || e2e_fail "program ended while waiting for window '$name'"
        sleep 0.2
    done
    e2e_fail "no window '$name' within ${seconds}s"
}

# e2e_press ID KEY: a real key press and release (XTEST) with the window focused.
e2e_press() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.2
    xdotool key --clearmodifiers "$2"
}

# e2e_wait_exit [SECONDS]: waits for the program; sets EXIT_CODE.
e2e_wait_exit() {
    local seconds=${1:-60} deadline=$((SECONDS + ${1:-60}))
    while [ $SECONDS -lt $deadline ]; do
        if ! e2e_alive; then
            EXIT_CODE=0
            wait "$PROGRAM_PID" || EXIT_CODE=$?
            return 0
        fi
        sleep 0.2
    done
    e2e_fail "program still running after ${seconds}s"
}

# e2e_client_size ID: prints "WIDTHxHEIGHT".
e2e_client_size() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x${HEIGHT}"
}
