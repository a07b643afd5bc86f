#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Non-interactive; safe to run repeatedly.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    libsdl2-dev libsdl2-mixer-dev libepoxy-dev
    libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core
    libgl1-mesa-dri libegl-mesa0 libgl-dev libegl-dev
    fluid-soundfont-gm libfluidsynth-dev fluidsynth
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
    libpng-dev zlib1g-dev libcli11-dev nlohmann-json3-dev help2man
    libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev
    xvfb xfonts-base xdotool x11-utils x11-xserver-utils imagemagick sox file
    python3-jsonschema chromium
    dpkg-dev desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq </dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
