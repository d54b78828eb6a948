#!/usr/bin/env bash
# Exact instructions from callgrind (valgrind's instruction counter): it
# counts only inside the benchmark's measured function and divides by the
# repetitions. Prints a Markdown table of
# - by default, the instructions per draw of every workload, ours and
#   cairo's (the far-off shapes F1 to F7 are ours alone), and of the tick
#   against a memset of 480000 bytes (workload_instructions, inside
#   measured_draws());
# - with --text, the instructions to draw a line of 30 glyphs in each font
#   of text_bench and per pixel it inks (inside measured_lines());
# - with --bands, the weather-like scene and the demo scene drawn in bands
#   of rows and on a turned frame, against each drawn once whole and
#   upright (workload_instructions).
#
#   bench/instruction_counts.sh [--text | --bands] [BUILD-DIR]     (default build/)
set -euo pipefail
text=false
bands=false
if [ "${1:-}" = --text ]; then
  text=true
  shift
elif [ "${1:-}" = --bands ]; then
  bands=true
  shift
fi
build=${1:-build}
if $text; then
  program=$build/bench/text_bench
  measured=measured_lines
else
  program=$build/bench/workload_instructions
  measured=measured_draws
fi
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

# Instructions per repetition of the program run with ARGS and the
# repetitions; what the program prints is left in $scratch/printed.
count() {  # ARGS...
  local out=$scratch/callgrind.out
  valgrind --tool=callgrind --toggle-collect="$measured*" --callgrind-out-file="$out" \
    "$program" "$@" "$repetitions" >"$scratch/printed" 2>"$scratch/log" || {
    cat "$scratch/log" >&2
    exit 1
  }
  local total
  total=$(awk '/^summary:/ { print $2 }' "$out")
  echo $((total / repetitions))
}

mega() { awk -v n="$1" 'BEGIN { printf "%.3f M", n / 1e6 }'; }

if $text; then
  echo "| line of 30 glyphs | instructions | inked pixels | instructions per inked pixel |"
  echo "|---|---|---|---|"
  for name in builtin_8_rows dejavu_24 dejavu_24_runs dejavu_bold_48 dejavu_bold_48_runs; do
    per_line=$(count --count "$name")
    inked=$(cat "$scratch/printed")
    awk -v n="$name" -v i="$per_line" -v p="$inked" \
      'BEGIN { printf "| %s | %d | %d | %.2f |\n", n, i, p, i / p }'
  done
  exit 0
fi

if $bands; then
  echo "| scene | drawn | instructions | ÷ whole, upright |"
  echo "|---|---|---|---|"
  row() {  # NAME SCENE HOW WHOLE
    local n
    n=$(count "$1")
    echo "| $2 | $3 | $(mega "$n") | $(awk -v a="$n" -v b="$4" 'BEGIN { printf "%.2f", a / b }') |"
  }
  whole=$(count S)
  echo "| weather-like | whole | $(mega "$whole") | 1.00 |"
  row S30 weather-like "in ten 30-row bands" "$whole"
  row S40 weather-like "in 40-row bands" "$whole"
  row S8 weather-like "in 8-row bands" "$whole"
  row S1 weather-like "turned 1" "$whole"
  row S2 weather-like "turned 2" "$whole"
  row S3 weather-like "turned 3" "$whole"
  row S1b weather-like "turned 1, in 40-row bands" "$whole"
  demo=$(count D)
  echo "| demo | whole | $(mega "$demo") | 1.00 |"
  row D40 demo "in 40-row bands" "$demo"
  row D1 demo "turned 1" "$demo"
  exit 0
fi

echo "| workload | ours | cairo A1 | ours / cairo |"
echo "|---|---|---|---|"
for name in W1 W1u W1h W1i W1c W2 W3 W4 W5 W6 W7 W8 W9 F1 F2 F3 F4 F5 F6 F7; do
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
