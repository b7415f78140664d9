#!/usr/bin/env bash
# Times opsift on a 64 KiB image per processor, with and without threading, beside
# m68hc11-objdump on the same image. Prints the best of several runs in milliseconds.
# Usage: bench/opsift-timing.sh [build folder]
set -euo pipefail
build=$(realpath "${1:-build}")
opsift="$build/opsift/opsift"
runs=7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 256 rounds of the byte ramp 00..FF: every opcode with varied operands, and few enough
# distinct targets that the symbol table holds their labels (random bytes overflow it).
ramp=$(for byte in $(seq 0 255); do printf '\\x%02x' "$byte"; done)
for _ in $(seq 256); do printf "$ramp"; done > "$work/image.bin"
# The same image threaded from 256 entry points, one at the start of every 256 bytes.
cp "$work/image.bin" "$work/threaded.bin"
for page in $(seq 0 255); do printf 'code 0x%02X00\n' "$page"; done > "$work/threaded.sym"

best_ms() {
  local best=999999 start end elapsed
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    elapsed=$(( (end - start) / 1000 ))
    (( elapsed < best )) && best=$elapsed
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

cd "$work"
printf '%-6s %12s %12s\n' CPU "plain ms" "-t ms"
for cpu in $("$opsift" -l | awk '/^---/{go=1; next} go{print $1}'); do
  if ! "$opsift" -c"$cpu" -o0 image.bin >/dev/null 2>&1; then
    printf '%-6s %12s\n' "$cpu" "failed"
    continue
  fi
  printf '%-6s %12s %12s\n' "$cpu" "$(best_ms "$opsift" -c"$cpu" -o0 image.bin)" \
    "$(best_ms "$opsift" -c"$cpu" -o0 -t threaded.bin)"
done
if command -v m68hc11-objdump >/dev/null; then
  printf '%-6s %12s\n' objdump "$(best_ms m68hc11-objdump -D -b binary -m m68hc11 image.bin)"
fi
