#!/usr/bin/env bash
# Installs what is missing, builds Orvanta (Release, build/) with its data and
# shaders, and starts it with build/ as its working directory. Only what runs
# is built (the program, the capture tool, the data) and only the packages
# for that are installed (scripts/packages-run.txt); ./test.sh adds the
# tests, benchmarks, video module and manual pages, and their packages.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
BUILD_TARGETS="orvanta orvanta-capture orvanta_data orvanta_shaders" \
    bash scripts/build.sh build Release -DORVANTA_RUN_ONLY=ON

cd build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No display: play the whole demo offscreen at real speed with the
    # capture tool (same scene, same frame path) and keep every 600th frame
    # as PNG (a few dozen pictures; every 60th filled half a gigabyte).
    # Pictures of an earlier run, BMP copies of older versions too, are
    # replaced, not mixed in.
    frames=$(pwd)/capture-frames
    echo "run.sh: no display (\$DISPLAY and \$WAYLAND_DISPLAY are unset)."
    echo "run.sh: playing the whole demo offscreen with orvanta-capture; frames go to $frames"
    mkdir -p "$frames"
    rm -f "$frames"/play-*.png "$frames"/play-*.bmp
    status=0
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
        ./orvanta-capture --play --step 0 --every 600 --out "$frames" </dev/null || status=$?
    echo "run.sh: done (exit code ${status}); frames are in $frames"
    exit "$status"
fi
exec ./orvanta
