#!/usr/bin/env bash
# The Pause key, as on the PC: everything stops (the title says so, and a card over the
# picture: window_pause_card_test.sh) until the next key
# press, which never reaches the game. The trace's virtual time stands still across a
# wall-clock wait while paused, and the keys typed before and after arrive as typed.
# In the lock-on game, whose target never stops sweeping (the title says it wants any
# key), the window shows the frozen picture while paused and moves on after it, and the
# key that ended the pause tried no lock.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3 import compare convert

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
# The menu as it looks after Down and after Up again, headless.
printf 'wait snap:menu.png\nwait Down\nwait snap:down.png\n' >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null
[ -s menu.png ] && [ -s down.png ] || fail "the headless run took no snapshots: $(cat headless.err)"

start_xvfb
start_game --skip-opening --scale 1 --mute --trace trace.jsonl
win=$(find_window 15) || fail "no window titled 'Vantu VI' appeared: $(cat game.err)"
wait_for_picture "$win" menu.png 20 || fail "the window never showed the menu"
type_keys "$win" Down
wait_for_picture "$win" down.png 10 || fail "Down never reached the menu"
before=$(date +%s%N)
type_keys "$win" Pause
wait_for_title "$win" "Vantu VI (paused: press a key)" 10 || fail "Pause did not pause"
sleep 3  # the wall clock runs on while the machine stands still
type_keys "$win" x
wait_for_title "$win" "Vantu VI" 10 || fail "a key press did not end the pause"
type_keys "$win" Up
wait_for_picture "$win" menu.png 10 || fail "Up after the pause never reached the menu"
after=$(date +%s%N)
python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close"
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the program with '$GAME_STATUS': $(cat game.err)"

python3 "$SRC/tests/e2e/held_keys_check.py" trace.jsonl $(((after - before) / 1000000)) 3000 ||
  fail "the trace: $(grep '"key"' trace.jsonl)"

start_game --seed 5 --scale 1 --mute --trace lockon.jsonl
win=$(find_window 15) || fail "no window titled 'Vantu VI' appeared: $(cat game.err)"
sleep 4  # the title card, then the lock-on game
wait_for_title "$win" "Vantu VI (press any key to lock on)" 10 || fail "the title does not say what the lock-on game wants"
type_keys "$win" Pause
wait_for_title "$win" "Vantu VI (paused: press a key)" 10 || fail "Pause did not pause the lock-on game"
sleep 0.3  # the card over the frozen picture
shot "$win" paused-a.png
sleep 1
shot "$win" paused-b.png
[ "$(convert paused-a.png -format '%[fx:maxima.intensity>0]' info:)" = 1 ] || fail "the paused window is black"
[ "$(pixels_differing paused-a.png paused-b.png)" = 0 ] || fail "the picture moved while paused"
type_keys "$win" space
wait_for_title "$win" "Vantu VI (press any key to lock on)" 10 || fail "a key press did not end the pause"
# Moving again: two pictures after the pause (the card gone from both) differ.
sleep 0.3
shot "$win" after-a.png
moved=
for i in $(seq 1 20); do
  sleep 0.2
  shot "$win" after.png
  [ "$(pixels_differing after-a.png after.png)" != 0 ] && moved=1 && break
done
[ -n "$moved" ] || fail "the lock-on game did not go on after the pause"
kill -TERM "$GAME_PID"
wait_game_end 5
[ "$GAME_STATUS" = 143 ] || fail "the lock-on run ended with '$GAME_STATUS' (want 143): $(cat game.err)"
! grep -q '"ev":"key"\|"ev":"attempt"' lockon.jsonl || fail "the key that ended the pause reached the game: $(grep '"key"\|"attempt"' lockon.jsonl)"
grep -q '"name":"lockon"' lockon.jsonl || fail "the run never reached the lock-on game: $(head -c 300 lockon.jsonl)"
echo "PASS: Pause stops virtual time and the picture until a key press, which never reaches the game"
