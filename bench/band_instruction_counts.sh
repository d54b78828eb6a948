#!/usr/bin/env bash
# Exact instructions of a scene drawn in bands of rows and on a turned
# frame, beside the same scene drawn once whole and upright, from callgrind
# (valgrind's instruction counter): the weather-like scene and the demo
# scene of bench/workloads.h. Prints a Markdown table.
#
#   bench/band_instruction_counts.sh [BUILD-DIR]     (default build/)
set -euo pipefail
build=${1:-build}
program=$build/bench/workload_instructions
if ! command -v valgrind >/dev/null; then
  echo "band_instruction_counts.sh: valgrind is not installed (Debian package valgrind)" >&2
  exit 1
fi
if [ ! -x "$program" ]; then
  echo "band_instruction_counts.sh: $program is missing; build the benchmarks first" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

repetitions=10

# Instructions per repetition of one workload.
count() {
  local out=$scratch/callgrind.out
  valgrind --tool=callgrind --toggle-collect='measured_draws*' --callgrind-out-file="$out" \
    "$program" "$1" "$repetitions" >/dev/null 2>"$scratch/log" || {
    cat "$scratch/log" >&2
    exit 1
  }
  local total
  total=$(awk '/^summary:/ { print $2 }' "$out")
  echo $((total / repetitions))
}

mega() { awk -v n="$1" 'BEGIN { printf "%.3f M", n / 1e6 }'; }

echo "| scene | how | instructions | ÷ whole, upright |"
echo "|---|---|---|---|"
row() {  # NAME SCENE HOW BASE
  local n
  n=$(count "$1")
  echo "| $2 | $3 | $(mega "$n") | $(awk -v a="$n" -v b="$4" 'BEGIN { printf "%.2f", a / b }') |"
}
whole=$(count S)
echo "| weather-like | whole | $(mega "$whole") | 1.00 |"
row S30 weather-like "ten 30-row bands" "$whole"
row S40 weather-like "40-row bands" "$whole"
row S8 weather-like "8-row bands" "$whole"
row S1 weather-like "turned 1, whole" "$whole"
row S2 weather-like "turned 2, whole" "$whole"
row S3 weather-like "turned 3, whole" "$whole"
row S1b weather-like "turned 1, 40-row bands" "$whole"
demo=$(count D)
echo "| demo | whole | $(mega "$demo") | 1.00 |"
row D40 demo "40-row bands" "$demo"
row D1 demo "turned 1, whole" "$demo"
