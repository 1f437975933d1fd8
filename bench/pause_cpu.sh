#!/usr/bin/env bash
# The window's CPU while the Pause key holds the game, against the same stretch of the
# lock-on game running: the opening's target sweeping with its tick on the sound device
# (SDL's disk driver writing in real time into a file of the run's own), under Xvfb.
# While paused the window shows the frozen picture and sleeps until an event comes, so
# the pause should cost next to nothing.
# Usage: bench/pause_cpu.sh [path/to/vantu6] [seconds measured each, default 20] [scale, default 1]
#        [further options, e.g. --mute to leave the sound device's share out]
set -u
BIN=${1:-build/games/vantu6/vantu6}
SECONDS_MEASURED=${2:-20}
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
start_game --seed 5 --scale "$SCALE" "$@"
win=$(find_window 15) || fail "no window: $(cat game.err)"
sleep 4  # the title card, then the lock-on game: the target sweeps and ticks
a=$(cpu_ticks "$GAME_PID")
sleep "$SECONDS_MEASURED"
b=$(cpu_ticks "$GAME_PID")
xdotool windowfocus --sync "$win" 2>>"$QUIET" || xdotool windowfocus "$win"
xdotool key Pause
wait_for_title "$win" "Vantu VI (paused: press a key)" 10 || fail "Pause did not pause"
c=$(cpu_ticks "$GAME_PID")
sleep "$SECONDS_MEASURED"
d=$(cpu_ticks "$GAME_PID")
kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the program ended before the measurement was over"
kill -TERM "$GAME_PID"
wait_game_end 5
awk -v a="$a" -v b="$b" -v c="$c" -v d="$d" -v t="$ticks" -v s="$SECONDS_MEASURED" -v k="$SCALE" -v x="$*" '
  BEGIN {
    printf "CPU, lock-on game (%d s each, scale %d%s): running %.2f %% of one core, paused %.2f %%\n",
      s, k, x == "" ? "" : ", " x, 100 * (b - a) / t / s, 100 * (d - c) / t / s
  }'
