#!/usr/bin/env bash
# The window destroyed by another client (xdotool windowclose) while the menu waits for
# a key, when nothing is drawn: the program ends as by its close button, status 0, with
# no X error on stderr and the session's recording written.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>/dev/null || true
printf 'wait snap:menu.png\n' >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null ||
  fail "the headless reference run failed: $(cat headless.err)"

start_xvfb
start_game --skip-opening --scale 1 --mute --record session.keys
win=$(find_window 15) || fail "no window appeared: $(cat game.err)"
wait_for_picture "$win" menu.png 20 || fail "the window never showed the menu"
xdotool windowclose "$win" || fail "xdotool windowclose failed"
wait_game_end 5
[ "$GAME_STATUS" != running ] || fail "the program went on after its window was destroyed"
[ "$GAME_STATUS" = 0 ] || fail "destroying the window ended the program with '$GAME_STATUS' (want 0): $(cat game.err)"
grep -q "X Error" game.err && fail "an X error reached the user: $(cat game.err)"
grep -q '^seed ' session.keys 2>/dev/null || fail "the recording was not written"
echo "PASS: the window destroyed under the waiting menu ends the program with 0, the recording written"
