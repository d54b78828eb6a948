#!/usr/bin/env bash
# Exact instructions per draw of every workload, ours and cairo's (the far-off
# shapes F1 to F7 are ours alone), and of the tick against a memset of 480000
# bytes, from callgrind (valgrind's instruction counter): it counts only
# inside measured_draws() and divides by the repetitions. Prints a Markdown
# table.
#
#   bench/instruction_counts.sh [BUILD-DIR]     (default build/)
set -euo pipefail
build=${1:-build}
program=$build/bench/workload_instructions
if ! command -v valgrind >/dev/null; then
  echo "instruction_counts.sh: valgrind is not installed (Debian package valgrind)" >&2
  exit 1
fi
if [ ! -x "$program" ]; then
  echo "instruction_counts.sh: $program is missing; build the benchmarks first" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

repetitions=20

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

echo "| workload | ours | cairo A1 | ours / cairo |"
echo "|---|---|---|---|"
for name in W1 W1u W1h W1i W1c W2 W3 W4 W5 W6 W7 F1 F2 F3 F4 F5 F6 F7; do
  ours=$(count "$name")
  case $name in
    W1 | W2 | W3 | W4 | W5 | W6 | W7)
      theirs=$(count "cairo:$name")
      ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
      echo "| $name | $(mega "$ours") | $(mega "$theirs") | $ratio |"
      ;;
    *) echo "| $name | $(mega "$ours") | | |" ;;
  esac
done
tick=$(count tick)
memset=$(count memset)
ratio=$(awk -v a="$tick" -v b="$memset" 'BEGIN { printf "%.2f", a / b }')
echo "| tick | $(mega "$tick") | memset 480000: $(mega "$memset") | tick / memset $ratio |"
