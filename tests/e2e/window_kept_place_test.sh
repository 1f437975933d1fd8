#!/usr/bin/env bash
# The window's kept place ($XDG_STATE_HOME/vantu6/window) can never stop the game: a
# kept size larger than the display (SDL refuses more than 16384 a side; 16384 itself
# made a window of a gigabyte) opens at most as large as the display, a window kept
# hanging over the display's edge is moved onto it, a FIFO there does not hold up the
# start (one warning naming the file), and a symbolic link there is never written
# through: the file it leads to stays as it was, and the failure is said once.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
STATE="$XDG_STATE_HOME/vantu6/window"
mkdir -p "$XDG_STATE_HOME/vantu6"
start_xvfb 1024x768

# Starts the game with the kept place as given, checks the window lies on the
# 1024 x 768 display, and closes it: status 0.
kept() {
  local what=$1 x=$2 y=$3 w=$4 h=$5
  rm -f "$STATE"
  printf 'x = %s\ny = %s\nwidth = %s\nheight = %s\nfullscreen = false\n' "$x" "$y" "$w" "$h" >"$STATE"
  start_game --skip-opening --mute
  local win
  win=$(find_window 15) || fail "no window with $what kept: $(cat game.err)"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" -le 1024 ] && [ "$HEIGHT" -le 768 ] ||
    fail "with $what kept the window is $WIDTH x $HEIGHT, larger than the 1024 x 768 display"
  [ "$WIDTH" -ge 640 ] && [ "$HEIGHT" -ge 480 ] || fail "with $what kept the window is $WIDTH x $HEIGHT"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    fail "with $what kept the window at $X,$Y ($WIDTH x $HEIGHT) is not on the display"
  python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close"
  wait_game_end 10
  [ "$GAME_STATUS" = 0 ] || fail "with $what kept the program ended with '$GAME_STATUS': $(cat game.err)"
  echo "PASS ($what): the window opened as $WIDTH x $HEIGHT at $X,$Y"
}
kept "a side SDL refuses" 0 0 16385 16385
kept "16384 x 16384" 0 0 16384 16384
kept "a window over the display's corner" 900 700 800 600

# A FIFO as the state file: the window opens at once, with one warning.
rm -f "$STATE"
mkfifo "$STATE"
start_game --skip-opening --mute
win=$(find_window 15) || fail "no window with a FIFO as the state file: $(cat game.err)"
python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close"
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "with a FIFO as the state file the program ended with '$GAME_STATUS': $(cat game.err)"
[ "$(grep -c "the window's kept place $STATE is not used: it is a FIFO, not a regular file" game.err)" = 1 ] ||
  fail "no one warning about the FIFO: $(cat game.err)"
[ -p "$STATE" ] || fail "the FIFO was replaced"
echo "PASS: a FIFO as the state file is passed over with one warning"

# A link as the state file: at the text screen and at the end the place is not kept,
# said once, and the file the link leads to is the player's still.
rm -f "$STATE"
echo "the player's own file" >victim.txt
ln -s "$E2E_TMP/victim.txt" "$STATE"
printf 'wait Esc\n' >closing.txt
start_game --skip-opening --mute --input closing.txt --trace trace.jsonl
win=$(find_window 15) || fail "no window with a link as the state file: $(cat game.err)"
wait_until "grep -q '\"name\":\"textmode\"' trace.jsonl 2>>'$QUIET'" 40 || fail "the game never reached the text screen"
sleep 0.5
python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close"
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "with a link as the state file the program ended with '$GAME_STATUS': $(cat game.err)"
[ "$(cat victim.txt)" = "the player's own file" ] || fail "the file the link leads to was written: $(cat victim.txt)"
[ -L "$STATE" ] || fail "the link was replaced"
[ "$(grep -c "the window's place is not kept: .*symbolic link" game.err)" = 1 ] ||
  fail "the place not kept is not said once: $(cat game.err)"
echo "PASS: a link as the state file is not written through, and that is said once"
