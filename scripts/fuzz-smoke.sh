#!/usr/bin/env bash
# Short fuzzing pass over every reader of outside input: builds the libFuzzer
# targets (build-fuzz/, clang) and runs each once over its committed
# regression inputs, then for a few seconds from its seeds alone (a fresh
# corpus, so the run does not grow with earlier sessions). Exits non-zero on
# any finding. Seconds per target: $1, default 10.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
build=${ORVANTA_FUZZ_BUILD:-$(pwd)/build-fuzz}
export ORVANTA_FUZZ_CORPUS="$build/smoke-corpus"
export ORVANTA_FUZZ_LOGS="$build/smoke-logs"

status=0
rm -rf "$ORVANTA_FUZZ_CORPUS"
./fuzz.sh all "$seconds" </dev/null || status=1

if [ "$status" -ne 0 ]; then
    echo "fuzz-smoke: FAILED (a build error or findings; inputs under $build/findings/)"
else
    echo "fuzz-smoke: no finding"
fi
exit "$status"
