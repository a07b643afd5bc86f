#!/usr/bin/env bash
# Installs what is missing, builds Orvanta (Release, build/) with its data and
# shaders, and starts it with build/ as its working directory.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
bash scripts/build.sh build Release

cd build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    seconds=${ORVANTA_HEADLESS_SECONDS:-30}
    echo "run.sh: no display (\$DISPLAY and \$WAYLAND_DISPLAY are unset)."
    echo "run.sh: running Orvanta on SDL's offscreen video driver for ${seconds} s; nothing is shown."
    # SIGTERM reaches the program as a request to quit; -k ends it if it does not.
    status=0
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
        timeout --preserve-status -k 60 "$seconds" ./orvanta </dev/null || status=$?
    echo "run.sh: Orvanta ended with exit code ${status}."
    exit "$status"
fi
exec ./orvanta
