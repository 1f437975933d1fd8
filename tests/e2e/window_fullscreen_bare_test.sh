#!/usr/bin/env bash
# Full screen on an X server with no window manager (a bare server, a kiosk): nobody
# answers the request, so the window covers the display itself. On a 1366 x 768 screen
# in integer scaling the menu is at 1 : 1 in the middle, pixel for pixel as drawn
# headless (not cut at the window's old 640 x 480); Alt+Enter gives back the 640 x 480
# window with the whole menu, and again the whole screen; Alt+Enter's full screen is kept,
# --fullscreen's is not.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare convert

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
echo "wait snap:menu.png" >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null
[ -s menu.png ] || fail "the headless run took no snapshot: $(cat headless.err)"

start_xvfb 1366x768
start_game --skip-opening --mute --fullscreen --scaling integer
win=$(find_window 15) || fail "no window titled 'Vantu VI' appeared: $(cat game.err)"
wait_for_size "$win" 1366x768 10 || fail "with no window manager full screen did not take the screen"
middle_is_menu() {
  shot "$win" full.png && convert full.png -crop 640x480+363+144 +repage middle.png 2>>"$QUIET" &&
    [ "$(pixels_differing middle.png menu.png)" = 0 ]
}
wait_until middle_is_menu 10 || fail "the middle 640 x 480 of the full screen is not the menu as drawn headless"

type_keys "$win" alt+Return
wait_for_size "$win" 640x480 10 || fail "Alt+Enter did not give back the 640 x 480 window"
wait_for_picture "$win" menu.png 10 || fail "the window after full screen does not show the whole menu"

type_keys "$win" alt+Return
wait_for_size "$win" 1366x768 10 || fail "the second Alt+Enter did not cover the screen again"
wait_until middle_is_menu 10 || fail "the menu is not in the middle of the full screen the second time"

kill -TERM "$GAME_PID"
wait_game_end 5
[ "$GAME_STATUS" = 143 ] || fail "SIGTERM ended the game with '$GAME_STATUS': $(cat game.err)"
# The full screen that --fullscreen gave is the run's own; Alt+Enter's is kept.
if grep -q 'fullscreen = true' "$XDG_STATE_HOME/vantu6/window" 2>>"$QUIET"; then
  fail "a one-off --fullscreen was kept: $(cat "$XDG_STATE_HOME/vantu6/window")"
fi
start_game --skip-opening --mute --scaling integer
win=$(find_window 15) || fail "no window at the second start: $(cat game.err)"
wait_for_size "$win" 640x480 10 || fail "the second start did not open a 640 x 480 window"
type_keys "$win" alt+Return
wait_for_size "$win" 1366x768 10 || fail "Alt+Enter did not cover the screen"
kill -TERM "$GAME_PID"
wait_game_end 5
grep -q 'fullscreen = true' "$XDG_STATE_HOME/vantu6/window" || fail "full screen was not kept: $(cat "$XDG_STATE_HOME/vantu6/window")"
echo "PASS: with no window manager full screen covers the 1366 x 768 screen with the whole menu; Alt+Enter goes back to 640 x 480 and to full screen again, and is kept"
