#!/usr/bin/env bash
# With no display at all nothing blocks: the start-up question is answered No
# on standard error. On SDL's offscreen driver the program then runs until it
# is asked to stop; without any video driver it reports the failure and ends.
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
echo "PASS: headless question answered No; offscreen run stops cleanly; no video fails clearly"
