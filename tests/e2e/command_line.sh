#!/usr/bin/env bash
# Both programs' command lines, answered before any window or scene exists:
# --help reads as a manual (every option with a description, no parser notes,
# 80 columns), the bash completion offers exactly the options --help lists and
# completes their values, the build's completion scripts are the programs'
# own, and bad command lines are refused with the reason, the usage and exit
# code 2.
set -uo pipefail
build=$(cd "${1:?usage: command_line.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d /tmp/orvanta-cli.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The options an option line of --help names ("  -h, --help", "  --size WxH").
help_options() {
    grep -E '^  -' | sed -E 's/^  //; s/  .*//; s/ [^-][^ ]*//g; s/,//g' | tr ' ' '\n' | sort
}

# complete PROGRAM WORD...: what the program's completion offers for the
# last word, one per line, sorted.
complete_words() {
    local program=$1
    shift
    (
        cd "$scratch/tree" || exit 1
        # shellcheck disable=SC1090
        source "$build/completions/$program"
        COMP_WORDS=("$program" "$@")
        COMP_CWORD=$#
        "_${program//-/_}"
        printf '%s\n' "${COMPREPLY[@]}" | sort
    )
}

mkdir -p "$scratch/tree/frames" "$scratch/tree/fonts"
touch "$scratch/tree/fast.json" "$scratch/tree/film.mp4"

for program in orvanta orvanta-capture; do
    bin=$build/$program
    help=$("$bin" --help) || fail "$program --help exited with $?"
    notes=$(grep -nE 'Excludes:|Needs:|REQUIRED|:in \[|INT|FLOAT|TEXT|:\{' <<<"$help")
    [ -z "$notes" ] || fail "$program --help carries parser notes: $notes"
    wide=$(awk 'length > 80' <<<"$help")
    [ -z "$wide" ] || fail "$program --help has lines over 80 columns: $wide"
    # An option line holds its description after two spaces or more, or the
    # next line does at column 27.
    bare=$(awk '/^  -/ { if (head != "") print head; head = ($0 ~ /^  -.*[^ ]  +[^ ]/) ? "" : $0; next }
                head != "" && /^                          [^ ]/ { head = "" }
                { if (head != "") print head; head = "" }
                END { if (head != "") print head }' <<<"$help")
    [ -z "$bare" ] || fail "$program --help has an option without a description: $bare"
    head -n 1 <<<"$help" | grep -q "^Usage: $program " || fail "$program --help: no usage first"

    # The build's script is the program's own answer, and it lists the
    # options of --help, no more and no fewer.
    "$bin" --completion bash >"$scratch/$program.bash" || fail "$program --completion bash: $?"
    cmp -s "$scratch/$program.bash" "$build/completions/$program" ||
        fail "build/completions/$program differs from $program --completion bash"
    bash -n "$build/completions/$program" || fail "completions/$program is no valid bash"
    listed=$(help_options <<<"$help")
    offered=$(complete_words "$program" "")
    [ -n "$listed" ] && [ "$listed" = "$offered" ] ||
        fail "$program: completion offers [$(echo $offered)], --help lists [$(echo $listed)]"
done

# Values: WORDS | expected completion of the last word.
while IFS='|' read -r program words expected; do
    # shellcheck disable=SC2086
    got=$(complete_words "$program" $words "" | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$expected" ] || fail "$program $words <TAB>: '$got', expected '$expected'"
done <<'EOF'
orvanta|--codepath|1 2 3
orvanta-capture|--codepath|1 2 3
orvanta-capture|--names|1 2 3
orvanta|--output-dir|fonts frames
orvanta-capture|--at 1 --output-dir|fonts frames
orvanta-capture|--video|fast.json film.mp4 fonts frames
orvanta-capture|--compare fast.json|fast.json film.mp4 fonts frames
orvanta-capture|--size|
orvanta-capture|--at 10 --speed|
EOF
got=$(complete_words orvanta-capture --at 10 --pl)
[ "$got" = "--play" ] || fail "orvanta-capture --at 10 --pl<TAB>: '$got'"

# Bad command lines: PROGRAM|ARGUMENTS|what the reason must say, in the
# program's own words (what was wrong, what the option takes); the parser's
# own phrases ("Check dx value in {...} FAILED", "1 required WxH missing")
# never show.
while IFS='|' read -r program arguments reason; do
    # shellcheck disable=SC2086
    (cd "$scratch" && "$build/$program" $arguments >"$scratch/out.log" 2>"$scratch/err.log" </dev/null)
    code=$?
    [ "$code" = 2 ] || fail "$program $arguments: exit code $code"
    [ ! -s "$scratch/out.log" ] || fail "$program $arguments printed on stdout"
    grep -q "^$program: .*$reason" "$scratch/err.log" && grep -q "^Usage: $program " "$scratch/err.log" ||
        fail "$program $arguments: $(cat "$scratch/err.log")"
    ! grep -qE "FAILED|required|not in range|Expected|excludes|requires|not expected|Check " "$scratch/err.log" ||
        fail "$program $arguments: in the parser's words: $(head -n 1 "$scratch/err.log")"
done <<EOF
orvanta-capture||give one action
orvanta-capture|--at 1 --play|two actions
orvanta-capture|--benchmark --video x.mp4|two actions
orvanta-capture|--play --interactive|--interactive
orvanta-capture|--at 1 --fps 30|--fps
orvanta-capture|--at 1 --codepath 4|--codepath
orvanta-capture|--benchmark --all-paths --codepath 2|--all-paths
orvanta-capture|--at 1 --all-apis|--all-apis
orvanta-capture|--benchmark --all-apis --api vulkan|--all-apis
orvanta-capture|--at 1 --output-dir $scratch/tree/fast.json/sub|--output-dir
orvanta-capture|--compare fast.json|--compare
orvanta|--speed 2|--speed
orvanta|--all-apis|--benchmark
orvanta|--benchmark --all-apis --api vulkan|--all-apis
orvanta-capture|--at 1 --all-paths|--all-paths
orvanta|--codepath 0|--codepath
orvanta|--output-dir $scratch/tree/fast.json/sub|--output-dir
orvanta|--completion zsh|zsh
orvanta|--api dx|--api: takes gl or vulkan, not dx
orvanta|--api 1|--api: takes gl or vulkan, not 1
orvanta-capture|--at 1 --api 0|--api: takes gl or vulkan, not 0
orvanta|--size 640|--size: takes WxH between 16 and 8192, not 640
orvanta-capture|--at 1 --size|--size takes a value (WxH)
orvanta|--gpu abc|--gpu: takes a whole number from 0 to 63 .*, not abc
orvanta|--gpu 5|--gpu chooses a Vulkan device: it goes with --api vulkan or --all-apis
orvanta-capture|--benchmark --gpu 1|--gpu chooses a Vulkan device
orvanta-capture|--at 1 --settle 0|--settle: takes a whole number from 1 to 1000, not 0
orvanta-capture|--at 1 --names 5|--names: takes 1, 2 or 3, not 5
orvanta-capture|--compare|--compare takes 2 values or more
orvanta|--speed 2 --window|--speed goes with --benchmark only
orvanta|--window --fullscreen|do not go together
orvanta|--frobnicate|not an option: --frobnicate
EOF

# A Vulkan device asked for by number must be there before anything runs:
# the reason, exit code 1, no results folder and no avg_fps.txt.
for program in orvanta orvanta-capture; do
    rm -rf "$scratch/run" && mkdir "$scratch/run"
    (cd "$scratch/run" && "$build/$program" --benchmark --all-apis --gpu 63 --results "$scratch/run/r" \
        >"$scratch/out.log" 2>"$scratch/err.log" </dev/null)
    code=$?
    [ "$code" = 1 ] || fail "$program --benchmark --all-apis --gpu 63: exit code $code"
    grep -q "^$program: --gpu 63: " "$scratch/err.log" ||
        fail "$program --benchmark --all-apis --gpu 63: $(cat "$scratch/err.log")"
    [ -z "$(ls -A "$scratch/run")" ] || fail "$program --all-apis --gpu 63 wrote $(ls "$scratch/run")"
done

if [ "$failures" -eq 0 ]; then
    echo "PASS: both programs' --help read as manuals, their completion offers what --help lists"
    echo "      and completes values, bad command lines are refused with exit code 2"
fi
[ "$failures" -eq 0 ]
