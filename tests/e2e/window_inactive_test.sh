#!/usr/bin/env bash
# Losing the window's focus (another window made the active one, under a small window
# manager): with pause-when-inactive everything stops (the title says so, the sound
# goes silent, virtual time stands still) until the window has the focus again; with
# mute-when-inactive only the sound goes silent and the game runs on; with neither, as
# the game on the PC never paused by itself, nothing changes. The settings come from
# the settings file, as a player keeps them.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3 evilwm xlogo import compare

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
# The menu as it looks after Down and after Up again, headless.
printf 'wait snap:menu.png\nwait Down\nwait snap:down.png\n' >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err <keys.txt
[ -s menu.png ] && [ -s down.png ] || fail "the headless run took no snapshots: $(cat headless.err)"
start_xvfb
start_wm
mkdir -p "$XDG_CONFIG_HOME/vantu6"
settings="$XDG_CONFIG_HOME/vantu6/vantu6.ini"
# The other window the focus goes to.
xlogo -geometry 200x200+800+0 >>"$QUIET" 2>&1 &
LOGO_PID=$!
trap 'kill "$LOGO_PID" 2>>"$QUIET"; cleanup' EXIT
other=$(xdotool search --sync --name '^xlogo$' | head -n 1)
[ -n "$other" ] || fail "the other window did not appear"

focus() { xdotool windowfocus --sync "$1" 2>>"$QUIET" || xdotool windowfocus "$1"; }
bytes() { stat -c %s "$1" 2>>"$QUIET" || echo 0; }
rate=48000

# The lock-on game ticks without end until a key: the sound of one run, the focus taken
# away for 3 s once 4 s have sounded. Writes to $1.peaks the loudest sample in the last
# second before, in the stretch away (its first second left for the event to arrive),
# and in the last second after the focus came back.
# The lock-on game's title while it plays.
playing="Vantu VI (press any key to lock on)"
loudness_across_focus_loss() {
  local name=$1 title_away=$2 raw="$E2E_TMP/$1.raw" s1 s2 s3 win
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" start_game --scale 1 --seed 5
  win=$(find_window 15) || fail "$name: no window titled 'Vantu VI' appeared: $(cat game.err)"
  focus "$win"
  wait_until "[ \$(bytes '$raw') -ge $((rate * 4 * 4)) ]" 20 || fail "$name: 4 s of sound never came"
  s1=$(bytes "$raw")
  focus "$other"
  wait_for_title "$win" "$title_away" 10 || fail "$name: the title away from the window"
  sleep 3
  s2=$(bytes "$raw")
  wait_for_title "$win" "$title_away" 1 || fail "$name: the title changed while the window was still inactive"
  focus "$win"
  wait_for_title "$win" "$playing" 10 || fail "$name: the focus came back but the title did not"
  s3=$(bytes "$raw")
  wait_until "[ \$(bytes '$raw') -ge $((s3 + rate * 4 * 2)) ]" 20 || fail "$name: the sound stopped after the focus came back"
  s3=$(bytes "$raw")
  kill -INT "$GAME_PID"
  wait_game_end 5
  [ "$GAME_STATUS" = 130 ] || fail "$name: the run ended with '$GAME_STATUS' (want 130): $(cat game.err)"
  python3 - "$raw" "$s1" "$s2" "$s3" "$rate" >"$E2E_TMP/$name.peaks" <<'PY' || fail "$name: the sound file could not be read"
import struct, sys
path, s1, s2, s3, rate = sys.argv[1], *(int(v) // 4 for v in sys.argv[2:5]), int(sys.argv[5])
data = open(path, "rb").read()
a = struct.unpack("<%df" % (len(data) // 4), data[: len(data) // 4 * 4])
peak = lambda lo, hi: max((abs(x) for x in a[lo:hi]), default=0.0)
print("%.4f %.4f %.4f" % (peak(s1 - rate, s1), peak(s1 + rate, s2), peak(s3 - rate, s3)))
PY
}

# name, the settings file, the title while away, and whether the sound goes on away.
while read -r name setting title_away sounds_away; do
  printf '# %s\n%s\n' "$name" "$setting" >"$settings"
  [ "$title_away" = playing ] && title_away=$playing
  loudness_across_focus_loss "$name" "${title_away//_/ }"
  read -r before away after <"$E2E_TMP/$name.peaks"
  python3 - "$before" "$away" "$after" "$sounds_away" <<'PY' || fail "$name: loudness before $before, away $away, after $after"
import sys
before, away, after = map(float, sys.argv[1:4])
sounds_away = sys.argv[4] == "yes"
ok = before > 0.2 and after > 0.2 and (away > 0.2 if sounds_away else away == 0.0)
sys.exit(0 if ok else 1)
PY
  echo "$name: loudest sample before $before, away $away, after $after"
done <<'EOF'
neither # playing yes
mute mute-when-inactive playing no
pause pause-when-inactive Vantu_VI_(paused) no
EOF

# Paused while inactive, virtual time stands still: at the waiting menu, Down before
# the focus goes and Up after it is back are less apart in the trace than on the wall
# clock by about the time away, and both reach the game.
printf 'pause-when-inactive\n' >"$settings"
start_game --skip-opening --scale 1 --mute --trace trace.jsonl
win=$(find_window 15) || fail "no window titled 'Vantu VI' appeared: $(cat game.err)"
wait_for_picture "$win" menu.png 20 || fail "the window never showed the menu"
type_keys "$win" Down
wait_for_picture "$win" down.png 10 || fail "Down never reached the menu"
before=$(date +%s%N)
focus "$other"
wait_for_title "$win" "Vantu VI (paused)" 10 || fail "losing the focus did not pause"
sleep 3
focus "$win"
wait_for_title "$win" "Vantu VI" 10 || fail "the focus came back but the pause did not end"
type_keys "$win" Up
wait_for_picture "$win" menu.png 10 || fail "Up after the pause never reached the menu"
after=$(date +%s%N)
python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close"
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the program with '$GAME_STATUS': $(cat game.err)"
python3 "$SRC/tests/e2e/held_keys_check.py" trace.jsonl $(((after - before) / 1000000)) 3000 ||
  fail "the trace: $(grep '"key"' trace.jsonl)"
echo "PASS: losing the focus pauses with pause-when-inactive, mutes with mute-when-inactive, and changes nothing without them"
