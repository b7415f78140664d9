#!/usr/bin/env bash
# Host instructions per emulated instruction, counted by callgrind (repeatable, unlike
# wall-clock figures on a shared machine): each workload of bench_instruction_counts runs
# at two sizes, and the difference in host instructions is divided by the difference in
# emulated instructions. Usage: bench/callgrind-per-instruction.sh [build folder]
set -euo pipefail
build=${1:-build}
program="$build/bench/bench_instruction_counts"
measure() {  # prints: host-instructions emulated-instructions
  local filter=$1 out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" --benchmark_filter="^$filter\$" \
    --benchmark_format=json 2>"$out.err" >"$out"
  local host emulated
  host=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out.err")
  emulated=$(python3 -c 'import json,sys; print(int(json.load(open(sys.argv[1]))["benchmarks"][0]["instructions"]))' "$out")
  rm -f "$out" "$out.err"
  echo "$host $emulated"
}
for pair in "BM_CpuMix 1000 2000" "BM_IdlePrompt 300 600" "BM_KeyboardPoll 300 600"; do
  set -- $pair
  read -r host1 emulated1 < <(measure "$1/$2/iterations:1")
  read -r host2 emulated2 < <(measure "$1/$3/iterations:1")
  python3 -c "import sys; h=$host2-$host1; e=$emulated2-$emulated1; print(f'$1: {h/e:.1f} host instructions per emulated instruction ({e} emulated)')"
done
