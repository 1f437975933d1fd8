#!/usr/bin/env bash
# The Pause key, as on the PC: everything stops (the title says so) until the next key
# press, which never reaches the game. The trace's virtual time stands still across a
# wall-clock wait while paused, and the keys typed before and after arrive as typed.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3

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
echo "PASS: Pause stops virtual time until a key press, which never reaches the game"
