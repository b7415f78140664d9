#!/usr/bin/env bash
# Times opsift on a 64 KiB image per processor: plain listing, threaded (-t) and assembler
# source (-a), beside m68hc11-objdump (6803), da65 (6502) and z80dasm (Z80) on the same file.
# Prints the median of several runs in milliseconds.
# Usage: bench/opsift-timing.sh [build folder] [runs]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-7}
opsift="$build/opsift/opsift"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 64 KiB of random bytes from a fixed seed: every opcode, operands everywhere, a label
# every few bytes.
perl -e 'srand(6803); print pack("C*", map { int rand 256 } 1 .. 65536)' > "$work/image.bin"
# The same image threaded from 256 entry points, one at the start of every 256 bytes.
cp "$work/image.bin" "$work/threaded.bin"
for page in $(seq 0 255); do printf 'code 0x%02X00\n' "$page"; done > "$work/threaded.sym"

median_ms() {
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  local middle
  middle=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  printf '%d.%03d' $((middle / 1000)) $((middle % 1000))
}

cd "$work"
printf '%-16s %10s %10s %10s\n' "" "plain ms" "-t ms" "-a ms"
for cpu in $("$opsift" -l | awk '/^---/{go=1; next} go{print $1}'); do
  if ! "$opsift" -c"$cpu" -o0 image.bin >/dev/null 2>&1; then
    printf '%-16s %10s\n' "opsift $cpu" "failed"
    continue
  fi
  printf '%-16s %10s %10s %10s\n' "opsift $cpu" "$(median_ms "$opsift" -c"$cpu" -o0 image.bin)" \
    "$(median_ms "$opsift" -c"$cpu" -o0 -t threaded.bin)" "$(median_ms "$opsift" -c"$cpu" -o0 -a image.bin)"
done
if command -v m68hc11-objdump >/dev/null; then
  printf '%-16s %10s\n' "m68hc11-objdump" "$(median_ms m68hc11-objdump -D -b binary -m m68hc11 image.bin)"
fi
if command -v da65 >/dev/null; then
  printf '%-16s %10s\n' "da65 (6502)" "$(median_ms da65 --cpu 6502 --start-addr 0 -o da65.s image.bin)"
fi
if command -v z80dasm >/dev/null; then
  printf '%-16s %10s\n' "z80dasm" "$(median_ms z80dasm -g 0 -o z80dasm.s image.bin)"
  # With labels (-l) it takes seconds on this image: three runs.
  runs=3
  printf '%-16s %10s\n' "z80dasm -l -a" "$(median_ms z80dasm -a -l -g 0 -o z80dasm.s image.bin)"
fi
