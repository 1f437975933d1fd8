#!/usr/bin/env bash
# The window destroyed by another client (xdotool windowclose): the program ends as by
# its close button, status 0, with no X error on stderr and the session's recording
# written, on a bare X server and under a window manager (which once left the program
# waiting for ever for news of the window it had lost, deaf to SIGTERM).
# At the menu while it waits for a key, when nothing is drawn: once as the window draws
# its own pixels, once through an OpenGL renderer, which makes the window again while
# it is chosen: the first window's end is the program's own, not a window destroyed
# under the game, and the window made in its place is the one watched. Under the window
# manager also in full screen at the menu, at the text screen's two-key wait and in a
# stage as it is played.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
. "$SRC/tests/e2e/close_during.sh"
need_tools Xvfb xdotool import compare evilwm xprop python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
printf 'wait snap:menu.png\n' >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null ||
  fail "the headless reference run failed: $(cat headless.err)"

# Destroys window $1 and checks the end ($2 names the case). A program still running
# 5 s later is asked to stop, and must end by that too.
destroy_and_check() {
  local win=$1 what=$2
  xdotool windowclose "$win" || fail "xdotool windowclose failed ($what)"
  wait_game_end 5
  if [ "$GAME_STATUS" = running ]; then
    kill -TERM "$GAME_PID" 2>>"$QUIET"
    wait_game_end 10
    fail "the program went on after its window was destroyed ($what); SIGTERM then gave '$GAME_STATUS'"
  fi
  [ "$GAME_STATUS" = 0 ] ||
    fail "destroying the window ended the program with '$GAME_STATUS' (want 0, $what): $(cat game.err)"
  grep -q "X Error" game.err && fail "an X error reached the user ($what): $(cat game.err)"
  grep -q '^seed ' session.keys 2>>"$QUIET" || fail "the recording was not written ($what)"
  echo "PASS ($what): the window destroyed ends the program with 0, the recording written"
}

start_xvfb
for desktop in "a bare server" "a window manager"; do
  [ "$desktop" = "a window manager" ] && start_wm
  for renderer in pixels opengl; do
    rm -f session.keys
    driver=
    [ "$renderer" = opengl ] && driver=opengl
    SDL_RENDER_DRIVER=$driver start_game --skip-opening --scale 1 --mute --record session.keys
    if ! win=$(find_window 15); then
      if [ "$renderer" = opengl ] && grep -q "cannot draw in the window" game.out game.err; then
        echo "SKIP (opengl, $desktop): this display has no OpenGL: $(cat game.err)"
        wait_game_end 5
        continue
      fi
      fail "no window appeared ($renderer, $desktop): $(cat game.err)"
    fi
    wait_for_picture "$win" menu.png 20 || fail "the window never showed the menu ($renderer, $desktop)"
    destroy_and_check "$win" "the menu, $renderer, $desktop"
  done
done

# Under the window manager: in full screen at the menu, where SDL, having lost the window,
# once asked about a parent window it never learnt and Xlib's handler ended the program
# with 1 and its X error (about every other try, soon after the start: three tries).
for try in 1 2 3; do
  rm -f session.keys trace.jsonl
  start_game --skip-opening --fullscreen --mute --trace trace.jsonl --record session.keys
  win=$(find_window 15) || fail "no window appeared (full screen): $(cat game.err)"
  wait_until "grep -q '\"name\":\"menu\"' trace.jsonl 2>>'$QUIET'" 20 || fail "the game never reached the menu (full screen)"
  sleep 0.3
  destroy_and_check "$win" "the menu in full screen, a window manager, try $try"
done

# Under the window manager: the text screen waiting for its two keys.
rm -f session.keys trace.jsonl
echo 'wait Esc' >text.txt
start_game --skip-opening --scale 1 --mute --input text.txt --trace trace.jsonl --record session.keys
win=$(find_window 15) || fail "no window appeared (the text screen): $(cat game.err)"
wait_until "grep -q '\"name\":\"textmode\"' trace.jsonl 2>>'$QUIET'" 40 || fail "the game never reached the text screen"
sleep 0.5
destroy_and_check "$win" "the text screen, a window manager"

# Under the window manager: in a stage, with its tones sounding.
mkdir -p stage && cd stage
close_during lost_by_bombs '"name":"play"' destroy "a stage under a window manager" 1 '"name":"summary"'
