#!/usr/bin/env bash
# Key to sound in the window. Esc at the waiting menu starts the closing, whose credit
# line sounds 1000 Hz a few of the modelled PC's milliseconds later. The sound goes to
# SDL's disk audio driver in real time, into a FIFO whose reader stamps every arrival
# with the wall clock (an arrival is a few callbacks' worth: the driver writes through
# a 4 KB buffer, so the callback that filled it is found from the byte count, and a
# callback's size from all the bytes over the callbacks the program counted). The
# onset's wall time against the key's gives the latency, as a range: from xdotool's
# return (the key was sent by then) and from its start.
# Usage: bench/audio_latency.sh [path/to/vantu6] [presses, default 5]
set -u
BIN=${1:-build/games/vantu6/vantu6}
PRESSES=${2:-5}
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
start_xvfb
export SDL_AUDIODRIVER=disk

for n in $(seq 1 "$PRESSES"); do
  rm -f audio.fifo && mkfifo audio.fifo
  # The reader: the bytes into audio-$n.raw, each arrival's wall time and byte count into arrivals-$n.txt.
  python3 -c '
import os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY)
total = 0
with open(sys.argv[2], "wb") as raw, open(sys.argv[3], "w") as log:
    while True:
        chunk = os.read(fd, 1 << 16)
        now = time.time()
        if not chunk:
            break
        raw.write(chunk)
        total += len(chunk)
        log.write("%.6f %d\n" % (now, total))
' audio.fifo "audio-$n.raw" "arrivals-$n.txt" &
  reader=$!
  SDL_DISKAUDIOFILE=audio.fifo VANTU6_WINDOW_STATS="stats-$n.json" start_game --skip-opening --scale 1 --seed 1
  win=$(find_window 15) || fail "no window: $(cat game.err)"
  xdotool windowfocus --sync "$win" 2>>"$QUIET" || xdotool windowfocus "$win"
  sleep 1.5
  before=$(date +%s.%N)
  xdotool key Escape
  after=$(date +%s.%N)
  echo "$before $after" > "key-$n.txt"
  sleep 1
  kill -TERM "$GAME_PID"
  wait_game_end 5
  wait "$reader" 2>>"$QUIET"
done

python3 - "$PRESSES" <<'PY'
import json, statistics, struct, sys
presses = int(sys.argv[1])
low, high = [], []
for n in range(1, presses + 1):
    before, after = map(float, open("key-%d.txt" % n).read().split())
    arrivals = [tuple(map(float, line.split())) for line in open("arrivals-%d.txt" % n)]
    # One callback's samples (32-bit floats): all the bytes over the callbacks the program counted.
    callbacks = json.load(open("stats-%d.json" % n))["audio_callbacks"]
    PER_CALLBACK = round(arrivals[-1][1] / 4 / callbacks) if callbacks else 240
    raw = open("audio-%d.raw" % n, "rb").read()
    samples = struct.unpack("<%df" % (len(raw) // 4), raw[: len(raw) // 4 * 4])
    # An arrival is flushed by the callback that wrote its last byte: that callback's
    # index and (the reader being at most a little late) its wall time.
    pts = [(int((b - 1) // 4 // PER_CALLBACK), t) for t, b in arrivals]
    # The first callback written after the key was sent, then the first loud sample from it.
    first = next((m for m, t in pts if t >= before), None)
    if first is None:
        print("press %d: no sound after the key" % n); continue
    first = max(0, first - 3)
    onset = next((i for i in range(first * PER_CALLBACK, len(samples)) if abs(samples[i]) > 0.05), None)
    if onset is None:
        print("press %d: no sound after the key" % n); continue
    m_on = onset // PER_CALLBACK
    # The flush at or after the onset's callback, stepped back by the callbacks between.
    later = [(m, t) for m, t in pts if m >= m_on]
    # The pace from the arrivals after the key only: a device that rested at the menu
    # wrote nothing for a while before it.
    span = [(m, t) for m, t in pts if abs(m - m_on) < 100 and t >= before]
    period = (span[-1][1] - span[0][1]) / max(1, span[-1][0] - span[0][0])
    m_f, t_f = later[0]
    onset_wall = t_f - (m_f - m_on) * period
    low.append(1000 * (onset_wall - after))
    high.append(1000 * (onset_wall - before))
if low:
    print("key to sound (Esc at the menu to the closing's first tone leaving the program, %d presses): "
          "median %.1f to %.1f ms, max %.1f ms" % (len(low), statistics.median(low), statistics.median(high), max(high)))
PY
