#!/usr/bin/env bash
# The window destroyed by another client (xdotool windowclose) while the menu waits for
# a key, when nothing is drawn: the program ends as by its close button, status 0, with
# no X error on stderr and the session's recording written. Once as the window draws
# its own pixels, once through an OpenGL renderer, which makes the window again while
# it is chosen: the first window's end is the program's own, not a window destroyed
# under the game, and the window made in its place is the one watched.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
printf 'wait snap:menu.png\n' >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null ||
  fail "the headless reference run failed: $(cat headless.err)"

start_xvfb
for renderer in pixels opengl; do
  rm -f session.keys
  driver=
  [ "$renderer" = opengl ] && driver=opengl
  SDL_RENDER_DRIVER=$driver start_game --skip-opening --scale 1 --mute --record session.keys
  if ! win=$(find_window 15); then
    if [ "$renderer" = opengl ] && grep -q "cannot draw in the window" game.out game.err; then
      echo "SKIP (opengl): this display has no OpenGL: $(cat game.err)"
      wait_game_end 5
      continue
    fi
    fail "no window appeared ($renderer): $(cat game.err)"
  fi
  wait_for_picture "$win" menu.png 20 || fail "the window never showed the menu ($renderer)"
  xdotool windowclose "$win" || fail "xdotool windowclose failed ($renderer)"
  wait_game_end 5
  [ "$GAME_STATUS" != running ] || fail "the program went on after its window was destroyed ($renderer)"
  [ "$GAME_STATUS" = 0 ] ||
    fail "destroying the window ended the program with '$GAME_STATUS' (want 0, $renderer): $(cat game.err)"
  grep -q "X Error" game.err && fail "an X error reached the user ($renderer): $(cat game.err)"
  grep -q '^seed ' session.keys 2>>"$QUIET" || fail "the recording was not written ($renderer)"
  echo "PASS ($renderer): the window destroyed under the waiting menu ends the program with 0, the recording written"
done
