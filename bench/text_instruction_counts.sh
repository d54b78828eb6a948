#!/usr/bin/env bash
# Exact instructions to draw a line of 30 glyphs in each font of
# text_bench, from callgrind (valgrind's instruction counter): it counts only
# inside measured_lines() and divides by the repetitions. Prints a Markdown
# table with the instructions per inked pixel.
#
#   bench/text_instruction_counts.sh [BUILD-DIR]     (default build/)
set -euo pipefail
build=${1:-build}
program=$build/bench/text_bench
if ! command -v valgrind >/dev/null; then
  echo "text_instruction_counts.sh: valgrind is not installed (Debian package valgrind)" >&2
  exit 1
fi
if [ ! -x "$program" ]; then
  echo "text_instruction_counts.sh: $program is missing; build the benchmarks first" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
repetitions=20

echo "| line of 30 glyphs | instructions | inked pixels | instructions per inked pixel |"
echo "|---|---|---|---|"
for name in builtin_8_rows dejavu_24 dejavu_24_runs dejavu_bold_48 dejavu_bold_48_runs; do
  out=$scratch/callgrind.out
  inked=$(valgrind --tool=callgrind --toggle-collect='measured_lines*' --callgrind-out-file="$out" \
    "$program" --count "$name" "$repetitions" 2>"$scratch/log") || {
    cat "$scratch/log" >&2
    exit 1
  }
  total=$(awk '/^summary:/ { print $2 }' "$out")
  per_line=$((total / repetitions))
  awk -v n="$name" -v i="$per_line" -v p="$inked" \
    'BEGIN { printf "| %s | %d | %d | %.2f |\n", n, i, p, i / p }'
done
