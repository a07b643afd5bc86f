#!/usr/bin/env bash
# Installs what is missing, builds build/ (Release) and runs every test, then
# builds build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the unit tests and the whole program again, then fuzzes every file
# reader for a short while. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/install-deps.sh

# Tests draw through SDL's offscreen driver on Mesa's llvmpipe and play sound
# into SDL's dummy driver; the end-to-end tests start their own X server.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy

status=0

echo "== Release build (build/)"
bash scripts/build.sh build Release
# Two at a time: the end-to-end tests spend much of their time waiting on the
# program, and each has its own X server and run directory.
echo "== All tests (build/)"
(cd build && ctest -j 2 --output-on-failure --timeout 900 </dev/null) || status=1

echo "== Sanitizer build (build-asan/)"
# -O1 and line tables only: a quicker build, still full stack traces.
bash scripts/build.sh build-asan RelWithDebInfo -DORVANTA_SANITIZE=ON -DORVANTA_BENCHMARKS=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
echo "== Unit tests under the sanitizers (build-asan/)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd build-asan && ctest -j 2 -LE e2e --output-on-failure --timeout 1800 </dev/null) || status=1

echo "== The whole program under the sanitizers (build-asan/)"
# The demo at speed 20 in every code path, and five display switches.
(cd build-asan && ORVANTA_E2E_SWITCHES=5 ctest -j 2 -L program --output-on-failure </dev/null) ||
    status=1

echo "== Fuzzing every file reader briefly (build-fuzz/)"
# Longer runs on demand: ./fuzz.sh TARGET SECONDS.
bash scripts/fuzz-smoke.sh 10 </dev/null || status=1

if [ "$status" -ne 0 ]; then
    echo "test.sh: FAILED"
else
    echo "test.sh: all tests passed"
fi
exit "$status"
