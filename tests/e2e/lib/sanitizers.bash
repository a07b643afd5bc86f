# Sanitizer settings for the whole-program tests (sourced). In a sanitizer
# build any address, undefined-behaviour or leak report fails a test; in a
# Release build the settings do nothing.

E2E_SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$E2E_SOURCE_DIR/scripts/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# e2e_sanitizer_build BUILD_DIR: true when that build has the sanitizers, as
# its configuration recorded in sanitizers.txt.
e2e_sanitizer_build() {
    [ -f "$1/sanitizers.txt" ]
}

# e2e_sanitizer_report LOG: true when the log holds a sanitizer report.
e2e_sanitizer_report() {
    grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$1"
}
