#!/usr/bin/env bash
# The window's CPU while the closing's text screen waits for its two keys: the
# information file on the text screen with its blinking X and cursor, under Xvfb with
# audio rendered in real time (SDL's disk driver into a file of the run's own). The
# window presents only when the blink turns (every 8 refreshes of 70 Hz), and after half
# a second of silence the sound device rests until a tone comes, so the wait should
# cost well under half a per cent of a core.
# Usage: bench/text_wait_cpu.sh [path/to/vantu6] [seconds measured, default 30] [scale, default 1]
#        [further options, e.g. --mute to leave the sound device's share out]
set -u
BIN=${1:-build/games/vantu6/vantu6}
SECONDS_MEASURED=${2:-30}
SCALE=${3:-1}
shift $(($# < 3 ? $# : 3))
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw"
echo 'wait Esc' >quit.txt
start_game --skip-opening --scale "$SCALE" --input quit.txt "$@"
find_window 15 >>"$QUIET" || fail "no window: $(cat game.err)"
sleep 10  # the closing's credits and burst, then the information file in text mode
a=$(cpu_ticks "$GAME_PID")
sleep "$SECONDS_MEASURED"
b=$(cpu_ticks "$GAME_PID")
kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the program ended before the measurement was over"
kill -TERM "$GAME_PID"
wait_game_end 5
awk -v a="$a" -v b="$b" -v t="$ticks" -v s="$SECONDS_MEASURED" -v k="$SCALE" \
  -v x="$*" 'BEGIN { printf "CPU, text screen waiting for two keys (%d s, scale %d%s): %.2f %% of one core\n", s, k, x == "" ? "" : ", " x, 100 * (b - a) / t / s }'
