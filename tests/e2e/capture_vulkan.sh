#!/usr/bin/env bash
# orvanta-capture --api vulkan end to end on lavapipe: the whole demo in every
# code path under the Khronos validation layer with 0 errors, 0 warnings and
# no pipeline made inside a frame, pictures (the picture check's) that agree
# with the OpenGL ones,
# and a clear refusal without a Vulkan driver; both programs' --list-gpus.
set -uo pipefail
build=$(cd "${1:?usage: capture_vulkan.sh BUILD_DIR}" && pwd)
tool=$build/orvanta-capture
out=$(mktemp -d /tmp/orvanta-capture-vulkan.XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export SDL_AUDIODRIVER=dummy
cd "$build"

# The picture check through OpenGL against the references, then through
# Vulkan against OpenGL's pictures of the same moments. The tolerance between
# the APIs is far tighter than the check's own: a PSNR of at least 45 dB, and
# at most 0.1 % of the pixels off (rasterisation ties on exact pixel edges,
# such as a star point, fall on the other side under Vulkan's y-down clip space).
"$tool" --validate --api gl --results "$out/gl" >"$out/gl.txt" 2>&1 </dev/null ||
    fail "--validate --api gl exited with $?: $(grep -v ' pass$' "$out/gl.txt")"
ORVANTA_VULKAN_VALIDATION=1 "$tool" --validate --api vulkan --references "$out/gl" \
    --results "$out/vulkan" >"$out/vulkan.txt" 2>"$out/vulkan.log" </dev/null ||
    fail "--validate --api vulkan against OpenGL exited with $?: $(grep -v ' pass$' "$out/vulkan.txt")"
summaries=$(grep -c '^Orvanta device: Vulkan validation: ' "$out/vulkan.log")
clean=$(grep -c '^Orvanta device: Vulkan validation: 0 errors, 0 warnings$' "$out/vulkan.log")
[ "$summaries" -ge 3 ] && [ "$summaries" = "$clean" ] ||
    fail "the validation layer reported: $(grep -m 3 'validation' "$out/vulkan.log")"
/usr/bin/python3 - "$out/vulkan/validate.json" <<'PY' || fail "Vulkan's pictures differ from OpenGL's"
import json, sys
moments = json.load(open(sys.argv[1]))["moments"]
assert {m["codePath"] for m in moments} == {1, 2, 3}, moments
for m in moments:
    close = "psnr" in m and (m["psnr"] is None or m["psnr"] >= 45) and m["shareOff"] <= 0.001
    assert close, "code path %d, %g s: %s" % (m["codePath"], m["time"], m)
PY

# The whole demo at a coarse step: every pipeline a frame binds was made
# while the scene was built.
for path in 1 2 3; do
    ORVANTA_VULKAN_VALIDATION=1 "$tool" --api vulkan --codepath "$path" --play --step 0.25 \
        --size 160x120 >/dev/null 2>"$out/play$path.log" </dev/null ||
        fail "code path $path: --play exited with $?"
    grep -q '^orvanta-capture: played [0-9]* frames' "$out/play$path.log" ||
        fail "code path $path: --play did not finish"
    [ "$(grep -c '^Orvanta device: Vulkan validation: ' "$out/play$path.log")" = \
        "$(grep -c '^Orvanta device: Vulkan validation: 0 errors, 0 warnings$' "$out/play$path.log")" ] ||
        fail "code path $path, --play: $(grep -m 3 'validation' "$out/play$path.log")"
    grep -q '^Orvanta device: Vulkan pipelines: [1-9][0-9]* made, 0 of them inside frames$' \
        "$out/play$path.log" ||
        fail "code path $path: $(grep 'pipelines:' "$out/play$path.log")"
done

# No Vulkan driver: one clear line and exit code 1, no picture.
VK_ICD_FILENAMES=/nonexistent/icd.json "$tool" --api vulkan --at 0 --size 160x120 \
    --output-dir "$out/none" >/dev/null 2>"$out/none.log" </dev/null
status=$?
[ "$status" = 1 ] || fail "--api vulkan without a driver exited with $status"
grep -q '^orvanta-capture: --api vulkan: no Vulkan driver could be started' "$out/none.log" ||
    fail "--api vulkan without a driver said: $(cat "$out/none.log")"
[ ! -e "$out/none/frame-0.png" ] || fail "--api vulkan without a driver wrote a picture"

# --list-gpus in both programs: the Vulkan devices numbered for --gpu, then
# the renderer of the OpenGL context the program would draw with. Without a
# Vulkan driver the renderer alone still lists (0); with neither, a line each
# says why (1). PROGRAM|ENVIRONMENT|EXIT|the lines joined by "/", a pattern.
while IFS='|' read -r program environment code lines; do
    # shellcheck disable=SC2086
    env $environment "$build/$program" --list-gpus >"$out/gpus.txt" 2>"$out/gpus.log" </dev/null
    status=$?
    [ "$status" = "$code" ] && paste -sd/ "$out/gpus.txt" | grep -qE "^$lines\$" ||
        fail "$environment $program --list-gpus exited with $status: $(cat "$out/gpus.txt" "$out/gpus.log")"
done <<'EOF'
orvanta-capture||0|Vulkan devices:/  0: llvmpipe [^/]*/OpenGL renderer: llvmpipe [^/]* \(OpenGL [34]\.[0-9], Mesa [0-9.]+\)
orvanta|SDL_VIDEODRIVER=offscreen|0|Vulkan devices:/  0: llvmpipe [^/]*/OpenGL renderer: llvmpipe [^/]* \(OpenGL [34]\.[0-9], Mesa [0-9.]+\)
orvanta-capture|VK_ICD_FILENAMES=/nonexistent/icd.json|0|Vulkan devices: none found: no Vulkan driver could be started[^/]*/OpenGL renderer: llvmpipe [^/]*
orvanta|VK_ICD_FILENAMES=/nonexistent/icd.json SDL_VIDEODRIVER=none|1|Vulkan devices: none found: no Vulkan driver could be started[^/]*/OpenGL renderer: none: no video driver could be started[^/]*
EOF
# A device past the list is refused like no driver.
"$tool" --api vulkan --gpu 63 --at 0 --size 160x120 --output-dir "$out/far" >/dev/null \
    2>"$out/far.log" </dev/null
status=$?
[ "$status" = 1 ] && grep -q '^orvanta-capture: --api vulkan: there is no Vulkan device 63 ' "$out/far.log" ||
    fail "--gpu 63 exited with $status: $(cat "$out/far.log")"

# An unknown API is a bad command line.
"$tool" --api metal --at 0 >/dev/null 2>"$out/metal.log" </dev/null
status=$?
[ "$status" = 2 ] && grep -q -- '--api' "$out/metal.log" || fail "--api metal exited with $status"

[ "$failures" = 0 ] && echo "capture_vulkan: all passed"
exit $((failures > 0))
