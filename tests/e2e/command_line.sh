#!/usr/bin/env bash
# Both programs' command lines, answered before any window or scene exists:
# --help reads as a manual (every option with a description, no parser notes,
# 80 columns), and bad command lines are refused with the reason, the usage
# and exit code 2.
set -uo pipefail
build=$(cd "${1:?usage: command_line.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d /tmp/orvanta-cli.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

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
done

mkdir -p "$scratch/tree"
touch "$scratch/tree/fast.json"

# Bad command lines: PROGRAM|ARGUMENTS|a word the reason must hold.
while IFS='|' read -r program arguments reason; do
    # shellcheck disable=SC2086
    (cd "$scratch" && "$build/$program" $arguments >"$scratch/out.log" 2>"$scratch/err.log" </dev/null)
    code=$?
    [ "$code" = 2 ] || fail "$program $arguments: exit code $code"
    [ ! -s "$scratch/out.log" ] || fail "$program $arguments printed on stdout"
    grep -q "^$program: .*$reason" "$scratch/err.log" && grep -q "^Usage: $program " "$scratch/err.log" ||
        fail "$program $arguments: $(cat "$scratch/err.log")"
done <<EOF
orvanta-capture||give one action
orvanta-capture|--at 1 --play|two actions
orvanta-capture|--benchmark --video x.mp4|two actions
orvanta-capture|--play --interactive|--interactive
orvanta-capture|--at 1 --fps 30|--fps
orvanta-capture|--at 1 --codepath 4|--codepath
orvanta-capture|--benchmark --all-paths --codepath 2|--all-paths
orvanta-capture|--at 1 --output-dir $scratch/tree/fast.json/sub|--output-dir
orvanta-capture|--compare fast.json|--compare
orvanta|--speed 2|--speed
orvanta|--codepath 0|--codepath
orvanta|--output-dir $scratch/tree/fast.json/sub|--output-dir
EOF

if [ "$failures" -eq 0 ]; then
    echo "PASS: both programs' --help read as manuals, bad command lines are refused with exit code 2"
fi
[ "$failures" -eq 0 ]
