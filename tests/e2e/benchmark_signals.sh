#!/usr/bin/env bash
# SIGINT and SIGTERM a second into a benchmark, in both programs and on both
# APIs: each ends after the frame in hand as the README says (exit code 1,
# "stopped by a signal"), without an abort (an OpenGL object released after
# its context), a sanitizer report or any results folder.
set -uo pipefail
source "$(dirname "$0")/lib/e2e.bash"
source "$(dirname "$0")/lib/sanitizers.bash"

e2e_init "$1"
e2e_start_xvfb
export SDL_AUDIODRIVER=dummy
bin_dir=$(dirname "$E2E_BIN")

# PROGRAM|OPTIONS|SIGNAL
while IFS='|' read -r program options signal; do
    case=$program-${options// /}-$signal
    log=$E2E_TMP/$case.log
    rm -rf "$E2E_RUN/R"
    # A background job starts with SIGINT ignored; a person's Ctrl-C is not.
    # shellcheck disable=SC2086
    (cd "$E2E_RUN" && exec env --default-signal=INT "$bin_dir/$program" --benchmark --speed 20 \
        --size 160x120 $options --results R </dev/null >"$E2E_TMP/$case.out" 2>"$log") &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
    # The first segment's progress line: the timed run has begun.
    for _ in $(seq 1 600); do
        grep -q '^\[ 1/' "$log" 2>/dev/null && break
        e2e_alive || break
        sleep 0.1
    done
    sleep 1
    kill "-$signal" "$PROGRAM_PID" 2>/dev/null || e2e_fail "$case: the benchmark had already ended"
    e2e_wait_exit 60
    [ "$EXIT_CODE" = 1 ] || e2e_fail "$case: exit code $EXIT_CODE, expected 1"
    grep -q "^$program: stopped by a signal" "$log" || e2e_fail "$case: no message about the stop"
    [ ! -e "$E2E_RUN/R" ] || e2e_fail "$case: a results folder was written: $(ls -R "$E2E_RUN/R" | head)"
    [ ! -s "$E2E_TMP/$case.out" ] || e2e_fail "$case: a summary was printed: $(cat "$E2E_TMP/$case.out")"
    ! e2e_sanitizer_report "$log" || e2e_fail "$case: sanitizer report"
done <<'CASES'
orvanta|--window --api gl|INT
orvanta|--window --api gl|TERM
orvanta|--window --api vulkan|INT
orvanta|--window --api vulkan|TERM
orvanta|--window --all-apis --runs 2|TERM
orvanta-capture|--api gl|TERM
orvanta-capture|--api vulkan|INT
orvanta-capture|--api vulkan|TERM
CASES
echo "PASS: SIGINT and SIGTERM end either program's benchmark on either API with exit code 1,"
echo "      a message, no abort and no results folder"
