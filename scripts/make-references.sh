#!/usr/bin/env bash
# Remakes the reference pictures of orvanta-capture --validate: the story's
# reference moments in every code path, drawn by our own renderer through
# OpenGL on Mesa's llvmpipe. The pictures are those of a --validate run, so
# they are made exactly as every check makes its own.
#
#   scripts/make-references.sh BUILD_DIR           writes them into references/
#   scripts/make-references.sh --check BUILD_DIR   remakes them in a scratch
#       folder and fails (exit 1) when the references in the source tree no
#       longer match today's frames within the check's tolerance: a change to
#       the scene must come with new references.
set -uo pipefail
check=0
if [ "${1:-}" = --check ]; then
    check=1
    shift
fi
build=$(cd "${1:?usage: make-references.sh [--check] BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d /tmp/orvanta-references.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# The software rasteriser the references come from, whatever else is installed.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy
"$build/orvanta-capture" --validate --api gl --references "$source_dir/references" \
    --results "$scratch/run" >"$scratch/lines.txt" 2>"$scratch/log.txt" </dev/null
status=$?
if [ ! -f "$scratch/run/validate.json" ] || [ "$status" -gt 1 ]; then
    echo "make-references: orvanta-capture --validate exited with $status:" >&2
    cat "$scratch/log.txt" >&2
    exit 2
fi
# Every moment must have drawn its picture (a missing reference is fine here).
python3 - "$scratch/run" <<'PY' || exit 2
import json, os, sys
run = sys.argv[1]
result = json.load(open(os.path.join(run, "validate.json")))
assert "llvmpipe" in result["device"]["device"], "not drawn on llvmpipe: " + result["device"]["device"]
missing = ["code path %d, %g s" % (m["codePath"], m["time"]) for m in result["moments"]
           if "picture" not in m or not os.path.isfile(os.path.join(run, m["picture"]))]
assert result["moments"] and not missing, "no picture drawn for " + ", ".join(missing)
PY

if [ "$check" = 1 ]; then
    if [ "$status" != 0 ]; then
        echo "make-references: the references no longer match today's frames:" >&2
        grep -v ' pass$' "$scratch/lines.txt" >&2
        echo "remake them with scripts/make-references.sh BUILD_DIR and look at them" >&2
        exit 1
    fi
    tail -n 1 "$scratch/lines.txt"
    exit 0
fi
rm -f "$source_dir"/references/codepath*-at-*.png
mkdir -p "$source_dir/references"
for picture in "$scratch"/run/codepath*-at-*.png; do
    case $picture in *-difference.png) continue ;; esac
    cp "$picture" "$source_dir/references/"
done
echo "make-references: wrote $(ls "$source_dir"/references/codepath*-at-*.png | wc -l) pictures into $source_dir/references"
