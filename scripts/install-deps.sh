#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing:
# those of scripts/packages-run.txt (building and running), with --test also
# those of scripts/packages-test.txt (the whole build and the tests).
# Non-interactive; safe to run repeatedly.
#   scripts/install-deps.sh [--test]
set -euo pipefail
cd "$(dirname "$0")"

lists=(packages-run.txt)
case "${1:-}" in
"") ;;
--test) lists+=(packages-test.txt) ;;
*)
    echo "usage: install-deps.sh [--test]" >&2
    exit 2
    ;;
esac

# One or more names a line; '#' starts a comment.
mapfile -t packages < <(sed 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | sed '/^$/d')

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
