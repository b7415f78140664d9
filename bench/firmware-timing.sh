#!/usr/bin/env bash
# Emulated-time figures of the built-in firmware, in frames of 1/60 s (NTSC), found by
# running `quillon --headless` for a growing number of frames until the screen shows the
# awaited state:
#   - power-on to the "OK" prompt;
#   - a FOR loop of 1,000 iterations with an assignment and a PRINT, from the frame in
#     which RUN is typed to the frame in which "OK" follows the last number.
# Usage: bench/firmware-timing.sh [build-folder]
set -euo pipefail
build=${1:-build}
quillon="$(cd "$build" && pwd)/quillon/quillon"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The first frame count (searching upward from $2 in steps of $3, then one by one) at which
# the screen text, piped through `tail -n +1`, matches the pattern $1. Extra options in $4.
first_frame() {
  local pattern=$1 frames=$2 step=$3 options=${4:-}
  # shellcheck disable=SC2086
  until "$quillon" --headless --fast --frames "$frames" --screen-text $options | grep -Eq "$pattern"; do
    frames=$((frames + step))
  done
  if [ "$step" -gt 1 ] && [ "$frames" -gt "$step" ]; then
    first_frame "$pattern" $((frames - step + 1)) 1 "$options"
  else
    echo "$frames"
  fi
}

boot=$(first_frame '^OK' 1 1)
echo "power-on to OK: within $boot frame(s) ($(awk "BEGIN{printf \"%.1f\", $boot * 1000 / 60}") ms)"

printf '10 FOR I=1 TO 1000:A=I:PRINT A:NEXT\rRUN\r' > loop.txt
typed=$(first_frame '^RUN' 1 1 "--quicktype loop.txt")
done_at=$(first_frame '^ 1000 *$' "$typed" 60 "--quicktype loop.txt")
echo "FOR loop of 1000 with an assignment and a PRINT: $((done_at - typed)) frames" \
     "($(awk "BEGIN{printf \"%.2f\", ($done_at - $typed) / 60}") s of emulated time)"
