#!/usr/bin/env bash
# Configures and builds one build directory with Ninja on two cores.
#   scripts/build.sh DIR BUILD_TYPE [extra cmake arguments...]
# BUILD_TARGETS="a b" builds only those targets (and what they need).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$1
type=$2
shift 2

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" </dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$dir" -j 2 "${targets[@]}" </dev/null
