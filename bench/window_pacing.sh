#!/usr/bin/env bash
# The window's cost and pace, measured under Xvfb with audio rendered in real time
# (SDL's disk driver into a file of the run's own): CPU use while the menu waits and during play,
# wall against virtual time over a minute of play, the spread of present intervals,
# the time from a key event to the type-ahead buffer, and start-up to first frame.
# Usage: bench/window_pacing.sh [path/to/vantu6] [play seconds, default 60]
set -u
BIN=${1:-build/games/vantu6/vantu6}
PLAY_S=${2:-60}
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU use of the game over $1 seconds, in per cent of one core.
cpu_percent() {
  local a b
  a=$(cpu_ticks "$GAME_PID")
  sleep "$1"
  b=$(cpu_ticks "$GAME_PID")
  awk -v a="$a" -v b="$b" -v t="$ticks" -v s="$1" 'BEGIN { printf "%.2f", 100 * (b - a) / t / s }'
}

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw"

# 1. The menu waiting for a key.
launch=$(date +%s.%N)
VANTU6_WINDOW_STATS="$E2E_TMP/menu.json" start_game --skip-opening --scale 1
win=$(find_window 15) || fail "no window: $(cat game.err)"
seen=$(date +%s.%N)
sleep 2
menu_cpu=$(cpu_percent 10)
# Keys while the menu waits in getch: the window's events wake the wait at once.
xdotool windowfocus --sync "$win" 2>>"$QUIET"
for i in $(seq 1 20); do xdotool key Down; sleep 0.1; xdotool key Up; sleep 0.1; done
kill -TERM "$GAME_PID"
wait_game_end 5

# 2. Play: Enter starts a stage; the XIA is steered now and then, so keys flow.
VANTU6_WINDOW_STATS="$E2E_TMP/play.json" start_game --skip-opening --scale 1 --seed 3
win=$(find_window 15) || fail "no window: $(cat game.err)"
sleep 1
type_keys "$win" Return
sleep 4  # the "Stage One" banner scrolls away
( for i in $(seq 1 $((PLAY_S * 2))); do xdotool key 4 2>>"$QUIET"; sleep 0.25; xdotool key 6 2>>"$QUIET"; sleep 0.25; done ) &
typist=$!
play_cpu=$(cpu_percent 10)
sleep $((PLAY_S - 10))
kill "$typist" 2>>"$QUIET"
wait "$typist" 2>>"$QUIET"
kill -TERM "$GAME_PID"
wait_game_end 5

python3 - "$E2E_TMP/menu.json" "$E2E_TMP/play.json" "$menu_cpu" "$play_cpu" "$launch" "$seen" <<'PY'
import json, sys
menu = json.load(open(sys.argv[1]))
play = json.load(open(sys.argv[2]))
menu_cpu, play_cpu = float(sys.argv[3]), float(sys.argv[4])
launch, seen = float(sys.argv[5]), float(sys.argv[6])
def pct(hist, p):
    items = sorted(((int(k.rstrip('+')), v) for k, v in hist.items()))
    total = sum(v for _, v in items)
    run = 0
    for k, v in items:
        run += v
        if run >= p * total:
            return k
    return None
print("CPU, menu waiting (10 s):      %.2f %% of one core" % menu_cpu)
print("CPU, play (10 s):              %.2f %% of one core" % play_cpu)
w, v = play["wall_ms"], play["virtual_ms"]
print("wall vs virtual over play:     wall %.1f ms, virtual %.1f ms, drift %.3f %% (%d re-anchors, %.1f ms given up)"
      % (w, v, 100 * (w - v) / w if w else 0, play["reanchors"], play["given_up_ms"]))
h = play["present_interval_hist_ms"]
print("present intervals (play):      %d frames, mean %.2f ms, max %.2f ms, median %s ms, 99th %s ms; by whole ms %s"
      % (play["presents"], play["present_interval_mean_ms"], play["present_interval_max_ms"],
         pct(h, 0.5), pct(h, 0.99), json.dumps(h)))
k = play["key_latency_hist_ms"]
print("key event to buffer (play):    %d keys, median %s ms, max bin %s ms; by whole ms %s"
      % (play["keys"], pct(k, 0.5), pct(k, 1.0), json.dumps(k)))
k = menu["key_latency_hist_ms"]
print("key event to buffer (menu):    %d keys, median %s ms, max bin %s ms; by whole ms %s"
      % (menu["keys"], pct(k, 0.5), pct(k, 1.0), json.dumps(k)))
print("start-up to first frame:       %.1f ms in the backend; launch to window found %.0f ms"
      % (menu["first_frame_ms"], 1000 * (seen - launch)))
print("audio callbacks (play):        %d, silent waits %d, jumps forward %d" % (play["audio_callbacks"], play["audio_waits"], play["audio_resyncs"]))
PY
