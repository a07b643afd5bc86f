#!/usr/bin/env bash
# orvanta-capture --validate: the references in the source tree still match
# today's frames (scripts/make-references.sh --check; capture_vulkan.sh checks
# Vulkan against OpenGL); a second rasteriser (Mesa's softpipe, whose edges
# differ from llvmpipe's) passes; planted faults fail on the moments they
# spoil, with difference pictures; validate.json follows its schema; bad command lines exit 2.
# --compare --fail-if on crafted result pairs.
set -uo pipefail
build=$(cd "${1:?usage: capture_validate.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tool=$build/orvanta-capture
out=$(mktemp -d /tmp/orvanta-capture-validate.XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export SDL_AUDIODRIVER=dummy XDG_CACHE_HOME=$out/cache
cd "$build"

# The references against today's llvmpipe frames, through the script CI and
# people remake them with.
bash "$source_dir/scripts/make-references.sh" --check "$build" >"$out/check.txt" 2>&1 ||
    fail "make-references.sh --check: $(cat "$out/check.txt")"

# A copy of the program whose data has two planets' textures swapped: the
# program takes the data beside its executable.
copy=$out/copy
mkdir -p "$copy"
ln "$tool" "$copy/orvanta-capture" 2>/dev/null || cp "$tool" "$copy/orvanta-capture"
ln -s "$build/Shaders" "$copy/Shaders"
ln -s "$build/references" "$copy/references"
cp -rs "$build/data" "$copy/data" # a tree of links to the build's files
# Saturn (40 s) and Jupiter, two banded planets of like colours.
planets=$copy/data/Orvanta
rm "$planets/saturn.jpg" "$planets/jupiter.jpg"
cp "$build/data/Orvanta/saturn.jpg" "$planets/jupiter.jpg"
cp "$build/data/Orvanta/jupiter.jpg" "$planets/saturn.jpg"

# References that hold code path 3's pictures under code path 1's names: a
# device that draws the lighting of path 1 where path 3 was expected (the
# paths differ only on the Earth's night side, at 84 s).
wrong=$out/wrong-path
mkdir -p "$wrong"
for picture in "$build"/references/codepath3-at-*.png; do
    cp "$picture" "$wrong/$(basename "$picture" | sed 's/^codepath3/codepath1/')"
done

layers=$build/vulkan-faults
# name|environment|tool|options|exit code|the moments that fail ("code path P T s"
# joined by ","; - for none)
while IFS='|' read -r name environment program options code failing; do
    # shellcheck disable=SC2086
    env $environment "$program" --validate $options --results "$out/$name" \
        >"$out/$name.txt" 2>"$out/$name.log" </dev/null
    status=$?
    [ "$status" = "$code" ] || fail "$name: exit code $status, not $code: $(cat "$out/$name.txt" "$out/$name.log")"
    /usr/bin/python3 - "$source_dir/benchmark/validate.schema.json" "$out/$name" "$failing" <<'PY' ||
import json, os, sys, jsonschema
schema, folder, failing = sys.argv[1], sys.argv[2], sys.argv[3]
result = json.load(open(os.path.join(folder, "validate.json")))
jsonschema.validate(result, json.load(open(schema)))
failed = sorted("code path %d %g s" % (m["codePath"], m["time"]) for m in result["moments"] if not m["passed"])
# A planted fault names the moments it must spoil at least (others may fail
# too), or how many at least: which frames lose a tenth draw moves with every
# change to the number of draws before them.
if failing.startswith("at least "):
    expected = []
    assert len(failed) >= int(failing.split()[2]), "failed: %s, expected %s" % (failed, failing)
else:
    expected = [] if failing == "-" else failing.split(",")
missing = [m for m in expected if m not in failed]
assert not missing and (failed if failing != "-" else not failed), "failed: %s, expected: %s" % (failed, expected)
for m in result["moments"]:
    assert "picture" in m and os.path.getsize(os.path.join(folder, m["picture"])) > 0, m
    if "difference" in m:
        assert os.path.getsize(os.path.join(folder, m["difference"])) > 0, m
assert os.path.getsize(os.path.join(folder, "report.html")) > 0
PY
        fail "$name: $(cat "$out/$name.txt")"
done <<EOF
softpipe|GALLIUM_DRIVER=softpipe|$tool|--codepath 1|0|-
drop-draws|VK_LAYER_PATH=$layers VK_INSTANCE_LAYERS=VK_LAYER_ORVANTA_faults ORVANTA_FAULT=drop-draws|$tool|--api vulkan --codepath 1|1|at least 4 moments
swapped-texture||$copy/orvanta-capture|--codepath 1|1|code path 1 40 s
wrong-path||$tool|--codepath 1 --references $wrong|1|code path 1 84 s
no-references||$tool|--codepath 1 --references $out/none|1|code path 1 0 s,code path 1 126 s
EOF

# Bad command lines: exit code 2 and no results folder.
while IFS='|' read -r options message; do
    # shellcheck disable=SC2086
    "$tool" $options --results "$out/bad" >/dev/null 2>"$out/bad.log" </dev/null
    status=$?
    [ "$status" = 2 ] && grep -q -- "$message" "$out/bad.log" ||
        fail "$options: exit code $status: $(cat "$out/bad.log")"
    [ ! -e "$out/bad" ] || fail "$options left a results folder"
done <<'EOF'
--validate --size 640x480|--size
--validate --at 3|two actions
--references /tmp|--references goes with --validate only
--validate --codepath 4|--codepath
--compare a.json b.json --fail-if sideways|--fail-if
--fail-if slower|--fail-if goes with --compare only
EOF

# --fail-if on crafted pairs: each side's runs' average frame rates.
fixture=$source_dir/tests/benchmark/schema2-result/result.json
craft() { # craft NAME FPS... : the fixture with one run per frame rate
    /usr/bin/python3 - "$fixture" "$out/$1.json" "${@:2}" <<'PY'
import copy, json, sys
result = json.load(open(sys.argv[1]))
run = result["runs"][0]
result["runs"] = []
for fps in sys.argv[3:]:
    r = copy.deepcopy(run)
    r["summary"]["averageFps"] = float(fps)
    result["runs"].append(r)
json.dump(result, open(sys.argv[2], "w"))
PY
}
craft base 100 101 99
craft faster 120 121 119
craft slower 80 81 79
craft same 100 102 98
craft single 50
# later result|--fail-if|exit code
while IFS='|' read -r later verdict code; do
    "$tool" --compare "$out/base.json" "$out/$later.json" --fail-if "$verdict" \
        --results "$out/compare-$later-$verdict" >/dev/null 2>"$out/compare.log" </dev/null
    status=$?
    [ "$status" = "$code" ] || fail "--fail-if $verdict with a $later result: exit code $status: $(cat "$out/compare.log")"
done <<'EOF'
faster|faster|1
faster|slower|0
faster|different|1
slower|slower|1
slower|faster|0
slower|different|1
same|slower|0
same|faster|0
same|different|0
single|slower|0
single|different|0
EOF

[ "$failures" = 0 ] && echo "capture_validate: all passed"
exit $((failures > 0))
