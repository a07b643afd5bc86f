#!/usr/bin/env bash
# orvanta-capture --benchmark --all-apis on llvmpipe and lavapipe: one results
# folder with a run per API (each result naming its API, version, device and
# driver and following the schema) and one report of both; --compare of the
# two labels them by API, and reads a result written before the API was
# recorded; without a Vulkan driver the Vulkan run is skipped with a note
# (there with --all-paths: a folder per code path under gl/).
# Also a short --video through Vulkan.
set -uo pipefail
build=$(cd "${1:?usage: capture_all_apis.sh BUILD_DIR}" && pwd)
tool=$build/orvanta-capture
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
schema=$source_dir/benchmark/result.schema.json
out=$(mktemp -d /tmp/orvanta-capture-apis.XXXXXX)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export SDL_AUDIODRIVER=dummy
cd "$build"

"$tool" --benchmark --all-apis --runs 1 --speed 20 --size 160x120 --results "$out/A" \
    >"$out/a.json" 2>"$out/a.log" </dev/null || fail "--all-apis exited with $?: $(tail -n 3 "$out/a.log")"
[ "$(grep -c '"size":\[160,120\]' "$out/a.json")" = 2 ] &&
    grep -q '"api":"gl",.*"results":"'"$out"'/A/gl"' "$out/a.json" &&
    grep -q '"api":"vulkan",.*"results":"'"$out"'/A/vulkan"' "$out/a.json" ||
    fail "--all-apis printed: $(cat "$out/a.json")"
for api in gl vulkan; do
    /usr/bin/python3 "$source_dir/tests/e2e/lib/check_results.py" "$schema" "$out/A/$api" 160 120 ||
        fail "$api: the results folder is not whole"
done
# Each result names its API, device and driver as the driver does.
/usr/bin/python3 - "$out/A" <<'PY' || fail "the results do not name their API, device and driver"
import json, sys
for api, device, version in (("gl", "llvmpipe", "4."), ("vulkan", "llvmpipe", "1.")):
    machine = json.load(open(f"{sys.argv[1]}/{api}/result.json"))["machine"]
    assert machine["api"] == api, machine
    assert machine["device"].startswith(device), machine
    assert machine["apiVersion"].startswith(version), machine
    for key in ("vendor", "driver", "driverVersion"):
        assert machine[key] not in ("", "unknown"), (key, machine)
PY
[ -s "$out/A/report.html" ] && grep -q '^whole run ' "$out/A/summary.txt" ||
    fail "--all-apis wrote no combined report: $(ls "$out/A")"
grep -q 'OpenGL 4\.[0-9]*, llvmpipe' "$out/A/summary.txt" && grep -q 'Vulkan 1\.[0-9.]*, llvmpipe' "$out/A/summary.txt" ||
    fail "the combined table does not name both APIs: $(head -n 5 "$out/A/summary.txt")"
grep -q '<th>API</th><td>OpenGL 4\.[0-9]*</td><td>Vulkan 1\.' "$out/A/report.html" ||
    fail "the report's machine table does not name both APIs"

# Comparing the two, and a result written before the API was recorded.
old=$source_dir/tests/benchmark/schema2-result/result.json
/usr/bin/python3 -c 'import json, sys, jsonschema
jsonschema.validate(json.load(open(sys.argv[2])), json.load(open(sys.argv[1])))' "$schema" "$old" ||
    fail "the schema refuses a result of orvanta-benchmark/2"
"$tool" --compare "$out/A/gl/result.json" "$out/A/vulkan/result.json" "$old" --results "$out/C" \
    >"$out/compare.txt" 2>"$out/compare.log" </dev/null || fail "--compare exited with $?: $(cat "$out/compare.log")"
grep -q 'gl/result.json (OpenGL 4\.[0-9]*, llvmpipe' "$out/compare.txt" &&
    grep -q 'vulkan/result.json (Vulkan 1\.[0-9.]*, llvmpipe' "$out/compare.txt" &&
    grep -q 'schema2-result/result.json (OpenGL 4.5, llvmpipe' "$out/compare.txt" ||
    fail "--compare does not label the results by API: $(head -n 6 "$out/compare.txt")"
grep -Eq '^whole run( +[0-9.]+){3} +[0-9.]+ ' "$out/compare.txt" || fail "--compare printed no ratio: $(cat "$out/compare.txt")"
/usr/bin/python3 -c 'import json, sys, jsonschema
jsonschema.validate(json.load(open(sys.argv[2])), json.load(open(sys.argv[1])))' \
    "$source_dir/benchmark/compare.schema.json" "$out/C/compare.json" ||
    fail "compare.json does not follow its schema"

# No Vulkan driver, with --all-paths: the OpenGL runs alone, with a note, in
# the same layout, a folder per code path under the API's.
VK_ICD_FILENAMES=/nonexistent/icd.json "$tool" --benchmark --all-apis --all-paths --runs 1 --speed 20 \
    --size 160x120 --results "$out/B" >"$out/b.json" 2>"$out/b.log" </dev/null ||
    fail "--all-apis --all-paths without Vulkan exited with $?"
grep -q '^orvanta-capture: no Vulkan run: no Vulkan driver could be started' "$out/b.log" ||
    fail "no note of the skipped Vulkan run: $(grep -v '^\[' "$out/b.log" | head -n 3)"
[ "$(cd "$out/B" && echo gl/codepath-*/result.json)" = "gl/codepath-1/result.json gl/codepath-2/result.json gl/codepath-3/result.json" ] &&
    [ ! -e "$out/B/vulkan" ] && grep -q '<title>Orvanta benchmark: every API and code path</title>' "$out/B/report.html" &&
    [ "$(grep -c '"api":"gl",.*"results":"'"$out"'/B/gl/codepath-[123]"' "$out/b.json")" = 3 ] ||
    fail "--all-apis --all-paths without Vulkan wrote: $(ls -R "$out/B" | head)"

# A video through Vulkan: its frames read back through the device, upright
# (frame 5 shows 40.5 s: against the picture --at takes there, H.264's loss only).
"$tool" --api vulkan --video "$out/v.mp4" --from 40 --to 41 --fps 10 --size 160x120 \
    >/dev/null 2>"$out/video.log" </dev/null || fail "--api vulkan --video exited with $?: $(tail -n 2 "$out/video.log")"
frames=$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames \
    -of csv=p=0 "$out/v.mp4" 2>/dev/null)
[ "$frames" = 10 ] || fail "the Vulkan video has $frames frames"
"$tool" --api vulkan --at 40.5 --size 160x120 --output-dir "$out/at" >/dev/null 2>&1 </dev/null
ffmpeg -v error -i "$out/v.mp4" -vf 'select=eq(n\,5)' -frames:v 1 "$out/v5.png" </dev/null
psnr=$(compare -metric PSNR "$out/v5.png" "$out/at/frame-40.5.png" null: 2>&1)
awk -v p="$psnr" 'BEGIN { exit !(p >= 30) }' || fail "the Vulkan video's frame against --at: PSNR $psnr dB"

[ "$failures" = 0 ] && echo "capture_all_apis: all passed"
exit $((failures > 0))
