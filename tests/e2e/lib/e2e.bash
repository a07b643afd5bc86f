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
    trap 'exit 143' TERM INT
    # Every run starts with empty caches and writes none into ~/.cache.
    export XDG_CACHE_HOME=$E2E_TMP/cache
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
    # -r: no key auto-repeat, so a held key is exactly one key-down event.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -r 3>"$fdfile" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 1 100); do
        if [ -s "$fdfile" ]; then
            export DISPLAY=":$(head -n1 "$fdfile")"
            unset WAYLAND_DISPLAY SDL_VIDEODRIVER
            export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "Xvfb did not start"
}

# e2e_start_program [OPTION...]: starts orvanta with the options in the run
# directory; sets PROGRAM_PID. The program reports at the end of main which
# threads still run.
e2e_start_program() {
    (cd "$E2E_RUN" && ORVANTA_REPORT_THREADS_AT_EXIT=1 exec "$E2E_BIN" "$@" </dev/null \
        >"$E2E_TMP/program.log" 2>&1) &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

# e2e_threads_ended: the program that has just ended returned from main (Esc,
# the demo's end, SIGTERM, a failed start) with no thread but its main thread
# still running: its workers, the sound's and the driver's have all ended.
e2e_threads_ended() {
    local report
    report=$(grep -a '^orvanta: other threads running at exit: ' "$E2E_TMP/program.log" || true)
    [ -n "$report" ] || e2e_fail "the program did not report its threads at the end of main"
    [ "$report" = "orvanta: other threads running at exit: 0" ] || e2e_fail "$report"
}

# A program that has ended but was not waited for yet (a zombie) counts as
# ended.
e2e_alive() {
    local state
    state=$(awk '{ print $3 }' "/proc/$PROGRAM_PID/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# e2e_wait_file PATH [SECONDS]: waits until the program has made the file.
e2e_wait_file() {
    local deadline=$((SECONDS + ${2:-60}))
    while [ $SECONDS -lt $deadline ]; do
        [ -e "$1" ] && return 0
        e2e_alive || e2e_fail "program ended while waiting for $(basename "$1")"
        sleep 0.1
    done
    e2e_fail "no $(basename "$1") within ${2:-60}s"
}

# e2e_windows NAME: "ID GEOMETRY" (e.g. "0x200006 800x600+20+30") of every
# mapped top-level window with exactly that title. xwininfo reads UTF-8
# titles, which xdotool's search misses.
e2e_windows() {
    local id geometry
    xwininfo -root -children 2>/dev/null | grep -F " \"$1\": " |
        awk '$1 ~ /^0x/ { print $1, $(NF-1) }' |
        while read -r id geometry; do
            if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
                echo "$id $geometry"
            fi
        done
}

# e2e_matches GEOMETRY PATTERN: glob match; a leading "!" negates.
e2e_matches() {
    # shellcheck disable=SC2053
    if [[ $2 == !* ]]; then [[ $1 != ${2#!} ]]; else [[ $1 == $2 ]]; fi
}

# e2e_wait_window NAME [GEOMETRY_PATTERN] [SECONDS]: waits for a mapped window
# with that title whose geometry matches and stays put for half a second (a
# new window may still be placed); sets WINDOW_ID and WINDOW_GEOMETRY.
e2e_wait_window() {
    local name=$1 pattern=${2:-*} seconds=${3:-180}
    local deadline=$((SECONDS + seconds)) id geometry
    while [ $SECONDS -lt $deadline ]; do
        while read -r id geometry; do
            if [ -n "$id" ] && e2e_matches "$geometry" "$pattern"; then
                sleep 0.5
                if e2e_windows "$name" | grep -qx "$id $geometry"; then
                    WINDOW_ID=$id
                    WINDOW_GEOMETRY=$geometry
                    return 0
                fi
            fi
        done < <(e2e_windows "$name")
        e2e_alive || e2e_fail "program ended while waiting for window '$name' ($pattern)"
        sleep 0.2
    done
    e2e_fail "no window '$name' ($pattern) within ${seconds}s"
}

e2e_focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.2
}

# e2e_tap ID KEY: a real key press and release (XTEST) with the window focused.
e2e_tap() {
    e2e_focus "$1"
    xdotool key --clearmodifiers "$2"
}

# e2e_hold_until_gone ID GEOMETRY KEY [SECONDS]: presses KEY on the window and
# holds it until no window with that id and geometry is mapped any more (or
# the program ended), then releases it. The program handles all waiting input
# before it draws, so a quick tap while it is still building its scene would
# be seen as already released; a held key is seen by the next frame.
e2e_hold_until_gone() {
    local id=$1 geometry=$2 key=$3 seconds=${4:-180}
    local deadline=$((SECONDS + seconds))
    e2e_focus "$id"
    xdotool keydown "$key"
    while [ $SECONDS -lt $deadline ]; do
        if ! e2e_alive || ! e2e_windows Orvanta | grep -qx "$id $geometry"; then
            xdotool keyup "$key"
            return 0
        fi
        sleep 0.05
    done
    xdotool keyup "$key"
    e2e_fail "$key had no effect within ${seconds}s"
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

# e2e_kill_display PID WHAT: kills the display server PID (WHAT names it)
# under the program and waits up to 2 s for the program to end; sets
# EXIT_CODE and TOOK (seconds from the kill to the program's end).
e2e_kill_display() {
    local pid=$1 what=$2 lost_at ended_at deadline
    disown "$pid" 2>/dev/null || true # no "Killed" notice from this shell
    kill -KILL "$pid"
    lost_at=$(date +%s.%N)
    deadline=$(awk -v t="$lost_at" 'BEGIN { printf "%.3f", t + 2 }')
    while e2e_alive && awk -v d="$deadline" -v now="$(date +%s.%N)" 'BEGIN { exit !(now < d) }'; do
        sleep 0.02
    done
    ended_at=$(date +%s.%N)
    e2e_alive && e2e_fail "the program still runs 2 s after its $what ended"
    EXIT_CODE=0
    wait "$PROGRAM_PID" || EXIT_CODE=$?
    TOOK=$(awk -v a="$lost_at" -v b="$ended_at" 'BEGIN { printf "%.2f", b - a }')
}

# e2e_hold ID KEY [SECONDS]: holds a key across several frames (the program
# reads keys once per frame, after every waiting event, so an instant press
# and release between two frames is never seen). Run `xset r off` first so a
# key the frame consumes acts only once while held.
e2e_hold() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    xdotool keydown "$2"
    sleep "${3:-1}"
    xdotool keyup "$2"
    sleep 0.5
}

# e2e_sun_at_centre IMAGE: the 9x9 pixels at the picture's centre show the
# Sun's white-hot middle (red and green near full), where the demo's camera
# keeps the Sun at its start and in free flight from the reset pose.
e2e_sun_at_centre() {
    local mean
    mean=$(convert "$1" -gravity center -crop 9x9+0+0 +repage \
        -format '%[fx:mean.r] %[fx:mean.g]' info:) || return 1
    awk -v m="$mean" 'BEGIN { split(m, c, " "); exit !(c[1] > 0.9 && c[2] > 0.8) }'
}

# e2e_newest_screenshot: the last screenNNN.bmp the program saved.
e2e_newest_screenshot() {
    local shots=("$E2E_RUN"/screen*.bmp)
    [ -e "${shots[0]}" ] || return 1
    echo "${shots[${#shots[@]} - 1]}"
}

# e2e_hold_until_new_screenshot ID PREVIOUS [SECONDS]: holds F12 on the window
# until a screenshot newer than PREVIOUS (a path, or empty for none) exists,
# then releases it.
e2e_hold_until_new_screenshot() {
    local id=$1 previous=$2 seconds=${3:-180}
    local deadline=$((SECONDS + seconds)) newest
    e2e_focus "$id"
    xdotool keydown F12
    while [ $SECONDS -lt $deadline ]; do
        newest=$(e2e_newest_screenshot || true)
        if [ -n "$newest" ] && [ "$newest" != "$previous" ]; then
            xdotool keyup F12
            sleep 0.5
            return 0
        fi
        e2e_alive || break
        sleep 0.1
    done
    xdotool keyup F12
    e2e_fail "F12 saved no screenshot within ${seconds}s"
}
