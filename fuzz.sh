#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer (targets in fuzz/).
# See usage() or run ./fuzz.sh --help.
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
build=${ORVANTA_FUZZ_BUILD:-$root/build-fuzz}
corpus_source=${ORVANTA_CORPUS_DIR:-$root/../shared/corpus}
data_dir=${ORVANTA_DATA_DIR:-$root/build/data}
corpus_root=${ORVANTA_FUZZ_CORPUS:-$build/corpus}
logs=${ORVANTA_FUZZ_LOGS:-$build/logs}
targets=(config bmp tga jpeg 3ds shader)

usage() {
    cat <<EOF
Usage: ./fuzz.sh TARGET SECONDS [libFuzzer options...]
       ./fuzz.sh all SECONDS [libFuzzer options...]
       ./fuzz.sh --build
       ./fuzz.sh --regressions [TARGET...]
       ./fuzz.sh --help

Targets: ${targets[*]}

Builds $build with clang (configured on first use), copies the seed
inputs into a working corpus ($build/corpus/TARGET, kept between runs) and
runs the target for SECONDS with its dictionary from fuzz/dict/, after one
pass over its committed inputs in fuzz/regressions/TARGET/. 'all' runs every
target, two at a time (ORVANTA_FUZZ_PARALLEL sets how many). --regressions
runs only the committed inputs.

Crash, timeout, leak and out-of-memory inputs are kept in
$build/findings/TARGET/; the exit status is non-zero when any was found.

ORVANTA_FUZZ_CORPUS and ORVANTA_FUZZ_LOGS move the working corpora and the
logs (default $build/logs) elsewhere.
Seeds come from fuzz/seeds/, the real-world corpus
(\$ORVANTA_CORPUS_DIR, default ../shared/corpus), the generated data
(\$ORVANTA_DATA_DIR, default build/data, when it exists) and Shaders/.
Extra options go to libFuzzer, e.g. ./fuzz.sh bmp 600 -jobs=1.
EOF
}

is_target() {
    local t
    for t in "${targets[@]}"; do
        [ "$t" = "$1" ] && return 0
    done
    return 1
}

build_fuzzers() {
    if ! command -v clang++ >/dev/null 2>&1 || ! command -v ninja >/dev/null 2>&1 ||
        ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
        bash "$root/scripts/install-deps.sh" --test </dev/null
    fi
    if [ ! -f "$build/build.ninja" ]; then
        mkdir -p "$build"
        CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_FUZZ=ON -DORVANTA_TESTS=OFF \
            -DORVANTA_BENCHMARKS=OFF </dev/null >"$build/configure.log" 2>&1 || {
            cat "$build/configure.log"
            return 1
        }
    fi
    cmake --build "$build" --target orvanta_fuzzers -j2 </dev/null
}

# Seed files of one target, one path a line.
seed_files() {
    local t=$1
    local dirs=()
    local names=()
    case $t in
    config)
        dirs+=("$root/fuzz/seeds/config")
        ;;
    bmp)
        dirs+=("$corpus_source/bmp")
        names=(-iname '*.bmp')
        ;;
    tga)
        dirs+=("$corpus_source/tga")
        names=(-iname '*.tga')
        ;;
    jpeg)
        dirs+=("$corpus_source/jpeg")
        names=(-iname '*.jpg' -o -iname '*.jpeg')
        ;;
    3ds)
        dirs+=("$corpus_source/3ds")
        names=(-iname '*.3ds')
        ;;
    shader)
        dirs+=("$corpus_source/shaders" "$root/Shaders")
        ;;
    esac
    local d
    for d in "${dirs[@]}"; do
        [ -d "$d" ] && find "$d" -type f ! -name '*.md' ! -name '*.txt.license' -size -1025k
    done
    # The corpus folders of damaged files keep odd names; take all of them.
    if [ "$t" = 3ds ] && [ -d "$corpus_source/3ds/bad" ]; then
        find "$corpus_source/3ds/bad" -type f
    fi
    # The large generated pictures are bigger versions of the small ones; they
    # would only slow every mutation of them down.
    local data_limit=-65k
    [ "$t" != 3ds ] || data_limit=-1025k
    if [ ${#names[@]} -gt 0 ] && [ -d "$data_dir" ]; then
        find "$data_dir" -type f \( "${names[@]}" \) -size "$data_limit"
    fi
    return 0
}

# Copies the seeds into `dir` under their content hash (as libFuzzer names
# corpus files), so repeated runs add nothing twice.
prepare_corpus() {
    local t=$1 dir=$2 file hash
    mkdir -p "$dir"
    while IFS= read -r file; do
        case $t in
        3ds)
            # Only model files and the damaged ones from the model folders.
            case ${file,,} in
            *.3ds | */bad/* | */testformatdetection) ;;
            *) continue ;;
            esac
            ;;
        esac
        hash=$(sha1sum "$file" | cut -c1-40)
        [ -e "$dir/$hash" ] || cp "$file" "$dir/$hash"
    done < <(seed_files "$t" | sort -u)
}

max_len() {
    case $1 in
    config) echo 4096 ;;
    shader) echo 65536 ;;
    *) echo 262144 ;;
    esac
}

# Options every run shares (in the array `options`): a hang is an input that
# takes over 10 s, and no input of these readers needs more than 2 GiB or a
# single 512 MiB block.
set_options() {
    local t=$1 findings=$2
    options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 "-artifact_prefix=$findings/"
        "-dict=$root/fuzz/dict/$t.dict" "-max_len=$(max_len "$t")")
}

new_findings() {
    local findings=$1 marker=$2
    find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o \
        -name 'leak-*' -o -name 'oom-*' \) -newer "$marker" 2>/dev/null || true
}

# Runs one target for `seconds`; returns non-zero on a finding.
fuzz_target() {
    local t=$1 seconds=$2
    shift 2
    local bin="$build/fuzz/fuzz_$t"
    local work="$corpus_root/$t" findings="$build/findings/$t"
    mkdir -p "$findings" "$logs"
    regressions "$t" || return 1
    prepare_corpus "$t" "$work"
    local marker="$findings/.started"
    touch "$marker"
    local log="$logs/$t.log"
    echo "== fuzz $t for ${seconds}s (corpus $work, log $log)"
    local options
    set_options "$t" "$findings"
    # libjpeg reports every damaged file on standard error; sanitizer reports
    # still come through libFuzzer's own copy of it.
    [ "$t" != jpeg ] || options+=(-close_fd_mask=2)
    local status=0
    (cd "$build" && exec "$bin" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        "$@" "$work" </dev/null >"$log" 2>&1) || status=$?
    # Start and end of the run: corpus, coverage, executions.
    grep -aE '^#[0-9]+[[:space:]]+INITED' "$log" || true
    grep -aE '^#[0-9]+[[:space:]]' "$log" | tail -n 1 || true
    grep -aE '^Done [0-9]+ runs|^stat::peak_rss_mb' "$log" || true
    local found
    found=$(new_findings "$findings" "$marker")
    if [ -n "$found" ] || [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        echo "fuzz $t: FINDING (exit $status); inputs kept:"
        echo "${found:-  (none written; see $log)}"
        return 1
    fi
    echo "fuzz $t: no finding"
}

# Runs one target once over its committed regression inputs.
regressions() {
    local t=$1
    local bin="$build/fuzz/fuzz_$t" dir="$root/fuzz/regressions/$t"
    local findings="$build/findings/$t" log="$logs/regressions-$t.log"
    mkdir -p "$findings" "$logs"
    local files=()
    if [ -d "$dir" ]; then
        mapfile -t files < <(find "$dir" -type f | sort)
    fi
    if [ ${#files[@]} -eq 0 ]; then
        echo "== regressions $t: none committed"
        return 0
    fi
    echo "== regressions $t: ${#files[@]} inputs"
    local options
    set_options "$t" "$findings"
    if ! (cd "$build" && exec "$bin" "${options[@]}" "${files[@]}" </dev/null >"$log" 2>&1); then
        tail -n 60 "$log"
        echo "regressions $t: FAILED"
        return 1
    fi
}

# Runs every target for `seconds`, ORVANTA_FUZZ_PARALLEL (default 2) at a
# time: a fuzzer is one process on one core, so each keeps its full time.
# Every target's report is printed whole, in the list's order.
fuzz_all() {
    local seconds=$1 parallel=${ORVANTA_FUZZ_PARALLEL:-2} status=0 i j t
    shift
    mkdir -p "$logs"
    for ((i = 0; i < ${#targets[@]}; i += parallel)); do
        local batch=("${targets[@]:i:parallel}") pids=()
        for t in "${batch[@]}"; do
            (fuzz_target "$t" "$seconds" "$@" || exit 1) >"$logs/report-$t.txt" 2>&1 &
            pids+=($!)
        done
        for j in "${!batch[@]}"; do
            wait "${pids[j]}" || status=1
            cat "$logs/report-${batch[j]}.txt"
        done
    done
    return "$status"
}

main() {
    if [ $# -eq 0 ]; then
        usage >&2
        exit 2
    fi
    case $1 in
    -h | --help)
        usage
        exit 0
        ;;
    --build)
        build_fuzzers
        exit 0
        ;;
    --regressions)
        shift
        build_fuzzers
        local status=0 t
        [ $# -gt 0 ] || set -- "${targets[@]}"
        for t in "$@"; do
            is_target "$t" || {
                echo "unknown target: $t" >&2
                exit 2
            }
            regressions "$t" || status=1
        done
        exit "$status"
        ;;
    esac
    if [ $# -lt 2 ] || ! [[ $2 =~ ^[0-9]+$ ]] || { [ "$1" != all ] && ! is_target "$1"; }; then
        usage >&2
        exit 2
    fi
    local which=$1 seconds=$2
    shift 2
    build_fuzzers
    local status=0 t
    if [ "$which" = all ]; then
        fuzz_all "$seconds" "$@" || status=1
    else
        fuzz_target "$which" "$seconds" "$@" || status=1
    fi
    exit "$status"
}

main "$@"
