#!/bin/bash
# Figures of the desktop window under Xvfb: host CPU at 100 % NTSC speed and scale 2 (at
# the BASIC prompt, and with a program scrolling the screen), start-up time to the first
# painted frame, resident memory after a minute, and the sound's lead over the device with
# the underruns in a minute.
#
#   bench/window-figures.sh [path/to/quillon]
#
# Needs Xvfb. The window reports its own start-up and sound figures on stderr when
# QUILLON_WINDOW_STATS=<seconds> is set, and closes itself after that many seconds.
set -euo pipefail

quillon=${1:-build/quillon/quillon}
[ -x "$quillon" ] || { echo "no quillon at $quillon (build it first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing: apt-get install xvfb" >&2; exit 2; }

work=$(mktemp -d)
display=
for n in $(seq 140 199); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 2; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
sleep 1

printf '[VIDEO]\nwindowscaling=2\n[SPEED]\ncpuspeedopt=0\nntscmultiplierpct=100\n' >"$work/quillon.ini"
ticks_per_second=$(getconf CLK_TCK)

now_us() { date +%s%6N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Starts the window for `seconds`; the rest are extra arguments. Sets $pid, $started, $log.
launch() {
    local seconds=$1; shift
    log="$work/run$RANDOM.log"
    started=$(now_us)
    env DISPLAY="$display" QUILLON_WINDOW_STATS="$seconds" "$quillon" --ini "$work/quillon.ini" "$@" 2>"$log" &
    pid=$!
}

startup_ms() {
    local painted
    for _ in $(seq 100); do
        painted=$(sed -n 's/^quillon: first frame painted at \([0-9]*\) us$/\1/p' "$log")
        [ -n "$painted" ] && { echo $(( (painted - started) / 1000 )); return; }
        sleep 0.1
    done
    echo "?"
}

# Per cent of one core used from `from` to `from + span` seconds after launch.
cpu_percent() {
    local from=$1 span=$2 a b
    sleep "$from"
    a=$(cpu_ticks "$pid")
    sleep "$span"
    b=$(cpu_ticks "$pid")
    awk -v t="$((b - a))" -v hz="$ticks_per_second" -v s="$span" 'BEGIN { printf "%.2f", t * 100 / hz / s }'
}

echo "quillon window figures ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, display $display)"

# Start-up: five launches, each until its first emulated frame is painted.
times=()
for _ in 1 2 3 4 5; do
    launch 2
    times+=("$(startup_ms)")
    wait "$pid" || true
done
echo "start-up to the first painted frame: $(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p) ms median (runs: ${times[*]} ms)"

# The idle prompt: CPU over 20 s after 5 s of settling, resident memory at one minute.
launch 62
cpu=$(cpu_percent 5 20)
sleep 35
rss=$(awk '/^VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status")
wait "$pid" || true
echo "CPU at the BASIC prompt, 100 % NTSC, scale 2, 20 s: ${cpu} % of one core"
echo "resident memory after a minute: ${rss} MB"

# A program that scrolls the whole screen every frame.
launch 32 --type '10 I=I+1\n20 PRINT I\n30 GOTO 10\nRUN\n'
cpu=$(cpu_percent 8 20)
wait "$pid" || true
echo "CPU with the screen scrolling every frame, 20 s: ${cpu} % of one core"

# Sound on SDL's two drivers that need no card: the silent one and the one writing a file,
# each taking samples at its own pace as a card would.
for driver in dummy disk; do
    export SDL_AUDIODRIVER=$driver SDL_DISKAUDIOFILE=/dev/null
    launch 60
    wait "$pid" || true
    unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
    echo "sound, SDL $driver driver, one minute: $(sed -n 's/^quillon: frames [0-9]*, sound //p' "$log")"
done
echo "(a toggle is heard that lead, plus its place in its frame, plus the device's 512-sample period, 11.6 ms, later)"
