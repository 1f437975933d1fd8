#!/usr/bin/env bash
# The window's cost and pace, measured under Xvfb with audio rendered in real time
# (SDL's disk driver into a FIFO that bench/paced_sink.py reads at 48000 samples per
# wall second, as a sound card takes them; SDL_DISKAUDIODELAY=4 lets the driver run a
# little faster than that, so the sink sets the pace): the CPU of the game and of the X
# server while the menu waits and during play (three windows of 5 s each, from the
# nanoseconds the kernel counts for every thread), wall against virtual time over the
# play, the spread of present intervals, the time from a key event to the type-ahead
# buffer, the latency of every tone change to the end of the sound callback that
# renders it, the game's threads and peak memory, and, over launches of their own,
# launch to the first non-black pixel of the window at the X server (bench/first_pixel).
# The last line is all of it as one JSON object, for bench/report.py.
# Usage: bench/window_pacing.sh [path/to/vantu6] [play seconds, default 60]
#        (SDL_RENDER_DRIVER=opengl measures the window drawn through OpenGL instead;
#         FIRST_PIXEL names the probe, default BUILD/bench/first_pixel; SCREEN=1366x768
#         WINDOW_ARGS="--fullscreen" measures a scaled picture, a laptop's full screen,
#         instead of the 640 x 480 window, SCREEN 1024x768 and WINDOW_ARGS --scale 1)
set -u
BIN=${1:-build/games/vantu6/vantu6}
PLAY_S=${2:-60}
SRC=$(cd "$(dirname "$0")/.." && pwd)
FIRST_PIXEL=${FIRST_PIXEL:-$(dirname "$(readlink -f "$BIN")")/../../bench/first_pixel}
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3

read -r -a WINDOW_ARGS <<<"${WINDOW_ARGS:---scale 1}"
WINDOWS=3     # measuring windows per figure
WINDOW_S=5    # seconds each
LAUNCHES=7    # launches to the first picture

# CPU time of every thread of process $1 so far, in nanoseconds.
cpu_ns() {
  local f a rest sum=0
  for f in /proc/"$1"/task/*/schedstat; do
    read -r a rest <"$f" 2>>"$QUIET" && sum=$((sum + a))
  done
  echo "$sum"
}
# The game's, the X server's and the game's main thread's CPU over $WINDOWS windows of
# $WINDOW_S seconds, in per cent of one core: "game1,game2,... xserver1,... main1,...".
cpu_windows() {
  local i g0 x0 m0 g1 x1 m1 t0 t1 games= xs= mains=
  for i in $(seq 1 "$WINDOWS"); do
    g0=$(cpu_ns "$GAME_PID") x0=$(cpu_ns "$XVFB_PID") m0=$(main_ns) t0=$(date +%s%N)
    sleep "$WINDOW_S"
    g1=$(cpu_ns "$GAME_PID") x1=$(cpu_ns "$XVFB_PID") m1=$(main_ns) t1=$(date +%s%N)
    games+=$(awk -v a="$g0" -v b="$g1" -v t="$((t1 - t0))" 'BEGIN { printf "%.3f,", 100 * (b - a) / t }')
    xs+=$(awk -v a="$x0" -v b="$x1" -v t="$((t1 - t0))" 'BEGIN { printf "%.3f,", 100 * (b - a) / t }')
    mains+=$(awk -v a="$m0" -v b="$m1" -v t="$((t1 - t0))" 'BEGIN { printf "%.3f,", 100 * (b - a) / t }')
  done
  echo "${games%,} ${xs%,} ${mains%,}"
}
# The CPU of the game's main thread alone so far (the others: the sound device's), in ns.
main_ns() { read -r a rest <"/proc/$GAME_PID/task/$GAME_PID/schedstat"; echo "$a"; }
# The game's threads and its peak resident memory in KiB: "threads kib".
threads_and_peak() {
  awk '/^Threads:/ { t = $2 } /^VmHWM:/ { m = $2 } END { print t, m }' "/proc/$GAME_PID/status"
}

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
start_xvfb "${SCREEN:-1024x768}"
mkfifo "$E2E_TMP/audio.fifo"
python3 "$SRC/bench/paced_sink.py" "$E2E_TMP/audio.fifo" $((48000 * 4)) &
SINK_PID=$!
trap 'kill "$SINK_PID" 2>>"$QUIET"; cleanup' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.fifo" SDL_DISKAUDIODELAY=4

# 0. Launch to the first picture at the X server: the menu's first frame.
: >first.txt
if [ -x "$FIRST_PIXEL" ]; then
  for i in $(seq 1 "$LAUNCHES"); do
    "$FIRST_PIXEL" 10000 "$BIN" --skip-opening "${WINDOW_ARGS[@]}" >>first.txt 2>>first.err || echo "failed" >>first.txt
  done
fi

# 1. The menu waiting for a key.
VANTU6_WINDOW_STATS="$E2E_TMP/menu.json" start_game --skip-opening "${WINDOW_ARGS[@]}"
win=$(find_window 15) || fail "no window: $(cat game.err)"
sleep 2
menu_cpu=$(cpu_windows)
menu_mem=$(threads_and_peak)
# Keys while the menu waits in getch: the window's events wake the wait at once.
xdotool windowfocus --sync "$win" 2>>"$QUIET"
for i in $(seq 1 20); do xdotool key Down; sleep 0.1; xdotool key Up; sleep 0.1; done
kill -TERM "$GAME_PID"
wait_game_end 5

# 2. Play: Enter starts a stage; the XIA is steered now and then, so keys flow.
VANTU6_WINDOW_STATS="$E2E_TMP/play.json" start_game --skip-opening "${WINDOW_ARGS[@]}" --seed 3
win=$(find_window 15) || fail "no window: $(cat game.err)"
sleep 1
type_keys "$win" Return
sleep 4  # the "Stage One" banner scrolls away
# One xdotool types them all: a new one for every key cost the X server 0.2 % of a core
# by itself (its connection and queries), which is not the game's.
xdotool $(for i in $(seq 1 $((PLAY_S * 2))); do echo key 4 sleep 0.25 key 6 sleep 0.25; done) 2>>"$QUIET" &
typist=$!
play_cpu=$(cpu_windows)
measured=$((WINDOWS * WINDOW_S))
[ "$PLAY_S" -gt "$measured" ] && sleep $((PLAY_S - measured))
play_mem=$(threads_and_peak)
kill "$typist" 2>>"$QUIET"
wait "$typist" 2>>"$QUIET"
kill -TERM "$GAME_PID"
wait_game_end 5

python3 - "$E2E_TMP/menu.json" "$E2E_TMP/play.json" "$menu_cpu" "$play_cpu" "$menu_mem" "$play_mem" first.txt <<'PY'
import json, re, statistics, sys
menu = json.load(open(sys.argv[1]))
play = json.load(open(sys.argv[2]))
cpu = lambda s: [float(v) for v in s.split(",")]
menu_game, menu_x, menu_main = map(cpu, sys.argv[3].split())
play_game, play_x, play_main = map(cpu, sys.argv[4].split())
menu_threads, menu_kib = map(int, sys.argv[5].split())
play_threads, play_kib = map(int, sys.argv[6].split())
firsts = [tuple(map(float, m.groups())) for m in
          (re.match(r"window ([\d.]+) ms, first non-black pixel ([\d.]+) ms", l) for l in open(sys.argv[7])) if m]
spread = lambda v: "%.2f (%.2f-%.2f)" % (statistics.median(v), min(v), max(v))
def pct(hist, p):
    items = sorted(((int(k.rstrip('+')), v) for k, v in hist.items()))
    total = sum(v for _, v in items)
    run = 0
    for k, v in items:
        run += v
        if run >= p * total:
            return k
    return None
print("CPU, menu waiting:             game %s %% (main thread %s), X server %s %% of one core (median, min-max of %d windows)"
      % (spread(menu_game), spread(menu_main), spread(menu_x), len(menu_game)))
print("CPU, play:                     game %s %% (main thread %s), X server %s %% of one core"
      % (spread(play_game), spread(play_main), spread(play_x)))
print("threads, peak memory:          menu %d, %.1f MiB; play %d, %.1f MiB" % (menu_threads, menu_kib / 1024, play_threads, play_kib / 1024))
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
if firsts:
    print("launch to first picture:       window at the X server %s ms, first non-black pixel %s ms (%d launches)"
          % (spread([f[0] for f in firsts]), spread([f[1] for f in firsts]), len(firsts)))
print("start-up in the backend:       %.1f ms (process start to the first present, the program's own note)" % menu["first_frame_ms"])
print("audio callbacks (play):        %d, silent waits %d, jumps forward %d" % (play["audio_callbacks"], play["audio_waits"], play["audio_resyncs"]))
tones = sorted(play.get("tone_latency_ms", []))
if tones:
    q = lambda p: tones[min(len(tones) - 1, int(p * len(tones)))]
    print("tone change to its sound (play): %d changes, median %.1f ms, 95th %.1f ms, max %.1f ms"
          % (len(tones), statistics.median(tones), q(0.95), tones[-1]))
w, v = play["wall_ms"], play["virtual_ms"]
print("RESULT " + json.dumps({
    "menu_cpu": menu_game, "menu_x_cpu": menu_x, "play_cpu": play_game, "play_x_cpu": play_x,
    "menu_main_cpu": menu_main, "play_main_cpu": play_main,
    "threads": max(menu_threads, play_threads), "peak_kib": max(menu_kib, play_kib),
    "first_window_ms": [f[0] for f in firsts], "first_pixel_ms": [f[1] for f in firsts],
    "first_present_ms": menu["first_frame_ms"], "drift_pct": 100 * (w - v) / w if w else 0,
    "play_wall_ms": w, "reanchors": play["reanchors"], "given_up_ms": play["given_up_ms"],
    "presents": play["presents"], "present_median_ms": pct(play["present_interval_hist_ms"], 0.5),
    "present_p99_ms": pct(play["present_interval_hist_ms"], 0.99), "present_max_ms": play["present_interval_max_ms"],
    "key_menu": [menu["keys"], pct(menu["key_latency_hist_ms"], 0.5), pct(menu["key_latency_hist_ms"], 1.0)],
    "key_play": [play["keys"], pct(play["key_latency_hist_ms"], 0.5), pct(play["key_latency_hist_ms"], 1.0)],
    "audio": [play["audio_callbacks"], play["audio_waits"], play["audio_resyncs"]],
    "tone_latency_ms": tones}))
PY
