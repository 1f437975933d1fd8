#!/usr/bin/env bash
# The window's kept state (size, place, full screen) changes only by what the player does
# in the window: Alt+Enter into full screen is kept and the next plain start opens full
# screen; --scale 1 on the command line wins over that kept full screen for its run and
# leaves it kept; a one-off --fullscreen, and a --config file that asks for full screen,
# leave the kept state as it was. Under a small window manager on a 1024 x 768 screen.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3 evilwm xprop

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
start_xvfb 1024x768
start_wm
state="$XDG_STATE_HOME/vantu6/window"

# Starts the game at the menu with the arguments given and waits for its window to be
# $1 (WxH); the window's id in WIN.
open_at() {
  local size=$1
  shift
  start_game --skip-opening --mute "$@"
  WIN=$(find_window 15) || fail "no window appeared for '$*': $(cat game.err)"
  wait_for_size "$WIN" "$size" 10 || fail "with '$*' the window did not open at $size"
}
close_window() {
  python3 "$SRC/tests/e2e/wm_close.py" "$WIN" || fail "could not ask the window to close"
  wait_game_end 5
  [ "$GAME_STATUS" = 0 ] || fail "closing the window ended the program with '$GAME_STATUS': $(cat game.err)"
}
kept() { grep -q "$1" "$state" 2>>"$QUIET"; }

open_at 640x480 --scale 1
type_keys "$WIN" alt+Return
wait_for_size "$WIN" 1024x768 10 || fail "Alt+Enter did not take the screen"
close_window
kept 'fullscreen = true' || fail "Alt+Enter's full screen was not kept: $(cat "$state")"

# The command line's size wins over the kept full screen, and the kept state stays.
open_at 640x480 --scale 1
close_window
kept 'fullscreen = true' || fail "a run at --scale 1 took the kept full screen away: $(cat "$state")"

# A plain start takes the kept full screen; Alt+Enter out of it is kept too.
open_at 1024x768
type_keys "$WIN" alt+Return
wait_until "! xdotool getwindowgeometry $WIN 2>>$QUIET | grep -q 1024x768" 10 || fail "Alt+Enter did not leave full screen"
close_window
kept 'fullscreen = false' || fail "Alt+Enter out of full screen was not kept: $(cat "$state")"
cp "$state" before

# One-off full screens change nothing that is kept.
open_at 1024x768 --fullscreen
close_window
cmp -s before "$state" || fail "a one-off --fullscreen changed the kept state: $(cat "$state") (it was: $(cat before))"
printf 'fullscreen = true\n' >one-off.ini
open_at 1024x768 --config one-off.ini
close_window
cmp -s before "$state" || fail "a --config file's full screen changed the kept state: $(cat "$state") (it was: $(cat before))"
echo "PASS: Alt+Enter's full screen kept and taken by a plain start; --scale 1 wins over it; one-off full screens keep nothing"
