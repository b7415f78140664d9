#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a while.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS per target (default 10); TARGET names (default every fuzz_* target). Each keeps
# its corpus in build-fuzz/corpus/<target>; a crash leaves its input in build-fuzz/
# and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-2}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLON_FUZZ=ON -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF >/dev/null

if [ $# -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^quillon_fuzz_target(\(fuzz_[a-z0-9_]*\)[ )].*/\1/p' fuzz/CMakeLists.txt)
else
  targets=("$@")
fi

if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  exit 1
fi

for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  log="$build/$target.log"
  mkdir -p "$corpus"
  # The seeds kept in the tree are read; what the run finds goes to the build's corpus.
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("$PWD/fuzz/corpus/$target")
  echo "fuzz: $target for ${seconds}s"
  status=0
  (cd "$build" && "fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 "corpus/$target" "${seeds[@]}") \
    >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz: $target failed (log: $log)" >&2
    exit 1
  fi
done
