#!/usr/bin/env bash
# Installs what is missing, builds build/ (Release: the programs, data,
# benchmarks and packaging) and runs the end-to-end tests, while build-asan/
# (AddressSanitizer and UndefinedBehaviorSanitizer) is built beside them at
# the lowest priority; then runs the unit tests and the whole program under
# the sanitizers, and fuzzes every file reader for a short while. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

# Each stage's heading says when it began, in seconds since the start.
stage_began=$SECONDS
stage() {
    echo "== $* (at $((SECONDS - stage_began)) s)"
}

stage "Installing missing packages"
bash scripts/install-deps.sh
# The Wayland session test (tests/e2e/wayland_session.sh): a wlroots
# compositor with a headless backend, and jq to read its window tree.
wayland_test_packages=(sway jq)
installed=$(dpkg-query -W -f='${Status}\n' "${wayland_test_packages[@]}" 2>/dev/null |
    grep -c "install ok installed" || true)
if [ "$installed" != "${#wayland_test_packages[@]}" ]; then
    sudo=$([ "$(id -u)" = 0 ] || echo sudo)
    $sudo apt-get update -qq </dev/null
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${wayland_test_packages[@]}" </dev/null
fi

# Tests draw through SDL's offscreen driver on Mesa's llvmpipe and play sound
# into SDL's dummy driver; the end-to-end tests start their own X server.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy

status=0

# The unit tests run in the sanitizer build only: there they check the same
# assertions with every memory access checked, and the Release build stays
# what the end-to-end tests need.
stage "Release build (build/)"
bash scripts/build.sh build Release -DORVANTA_UNIT_TESTS=OFF

# The sanitizer build uses the processor time the end-to-end tests leave
# idle (they mostly wait on the program); at nice 19 it yields to them. It
# copies the Release build's data instead of generating it again.
stage "Sanitizer build (build-asan/, in the background) and end-to-end tests (build/)"
mkdir -p build-asan
asan_log=$root/build-asan/build.log
# -O1 and line tables only: a quicker build, still full stack traces. Clang
# builds these programs in about two thirds of g++'s time (measured: 301 s
# against 442 s on two cores), and this build is the run's critical path; the
# Release build stays with g++, so the program meets both compilers' warnings.
BUILD_TARGETS=orvanta_test_programs nice -n 19 bash scripts/build.sh build-asan RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DORVANTA_SANITIZE=ON -DORVANTA_BENCHMARKS=OFF -DORVANTA_DATA_FROM="$root/build" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    </dev/null >"$asan_log" 2>&1 &
asan_build=$!
# Two at a time: the end-to-end tests spend much of their time waiting on the
# program, and each has its own X server and run directory.
(cd build && ctest -j 2 --output-on-failure --timeout 900 </dev/null) || status=1

stage "Waiting for the sanitizer build (log: $asan_log)"
if ! wait "$asan_build"; then
    tail -n 200 "$asan_log"
    echo "test.sh: the sanitizer build failed"
    exit 1
fi
tail -n 1 "$asan_log"

# The fuzzers' build likewise fills what the sanitizer tests leave idle.
mkdir -p build-fuzz
fuzz_log=$root/build-fuzz/build.log
nice -n 19 ./fuzz.sh --build </dev/null >"$fuzz_log" 2>&1 &
fuzz_build=$!

stage "Unit tests under the sanitizers (build-asan/)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd build-asan && ctest -j 2 -LE e2e --output-on-failure --timeout 1800 </dev/null) || status=1

stage "The whole program under the sanitizers (build-asan/)"
# The demo at speed 20 in every code path, and five display switches.
(cd build-asan && ORVANTA_E2E_SWITCHES=5 ctest -j 2 -L program --output-on-failure </dev/null) ||
    status=1

stage "Fuzzing every file reader briefly (build-fuzz/)"
if ! wait "$fuzz_build"; then
    tail -n 200 "$fuzz_log"
    echo "test.sh: the fuzzers' build failed"
    status=1
fi
# Longer runs on demand: ./fuzz.sh TARGET SECONDS.
bash scripts/fuzz-smoke.sh 10 </dev/null || status=1

stage "Done"
if [ "$status" -ne 0 ]; then
    echo "test.sh: FAILED"
else
    echo "test.sh: all tests passed"
fi
exit "$status"
