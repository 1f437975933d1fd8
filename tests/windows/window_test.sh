#!/usr/bin/env bash
# The Windows build's window under Wine, on Xvfb with a window manager: the menu as the
# native headless run draws it, pixel for pixel; keys typed at the window reach the game
# (Down Down Enter: the about screen); Alt+F4 ends the program with status 0; the
# session's recording is written and replays natively to the same picture; Ctrl+C ends a
# run with 130 and its recording written. The sound goes to a null sound device (Wine
# plays through the host's ALSA), and nothing is said.
#
# usage: window_test.sh NATIVE_BINARY WINDOWS_BUILD SOURCE_DIR
set -u
NATIVE=$(readlink -f "$1")
WIN_BUILD=$(readlink -f "$2")
SRC=$(readlink -f "$3")
BIN=$NATIVE
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare evilwm xprop
WIN_TMP=$E2E_TMP
. "$SRC/tests/windows/wine.sh"
trap 'end_wine; cleanup' EXIT

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" .
cat >keys.txt <<'KEYS'
wait snap:menu.png
wait Down Down Enter
wait snap:about.png
KEYS
timeout 60 "$NATIVE" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null
[ -s menu.png ] && [ -s about.png ] || fail "the native headless reference took no snapshots: $(cat headless.err)"

# The Windows program is what the window tests start (the server Wine starts now is the
# display's: the prefix's own, made above, has ended).
cat >vantu6-wine <<WRAP
#!/bin/sh
exec wine "$EXE" "\$@"
WRAP
chmod +x vantu6-wine
BIN=$E2E_TMP/vantu6-wine
# ALSA's null device as the default one, for Wine's sound driver (its HOME's .asoundrc).
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >.asoundrc
export HOME=$E2E_TMP
start_xvfb
start_wm
start_game --skip-opening --scale 1 --record session.txt
win=$(find_window 60) || fail "no window titled 'Vantu VI' appeared: $(cat game.err)"
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 640x480 ] || fail "at --scale 1 the window is $geometry, not 640x480"
wait_for_picture "$win" menu.png 30 || fail "the window never showed the menu as the native headless run drew it"
type_keys "$win" Down Down Return
wait_for_picture "$win" about.png 20 || fail "after Down Down Enter the window did not show the about screen"
type_keys "$win" alt+F4
wait_game_end 15
[ "$GAME_STATUS" = 0 ] || fail "Alt+F4 ended the program with '$GAME_STATUS' (want 0): $(cat game.err)"
[ ! -s game.err ] || fail "the window run said: $(cat game.err)"

[ -s session.txt ] || fail "--record wrote nothing"
timeout 60 "$NATIVE" --headless --skip-opening --input session.txt --snap end:replay.png >replay.out 2>replay.err </dev/null
diff=$(pixels_differing replay.png about.png)
[ "$diff" = 0 ] || fail "the recorded session replays to another picture ($diff pixels differ): $(cat session.txt)"
# Ctrl+C (Wine hands the program SIGINT as the console's Ctrl+C): the run ends as after
# SIGINT, with 130, its recording finished.
start_game --skip-opening --scale 1 --mute --record stopped.txt
win=$(find_window 60) || fail "no window for the Ctrl+C run: $(cat game.err)"
wait_for_picture "$win" menu.png 30 || fail "the Ctrl+C run never showed the menu"
kill -INT "$GAME_PID"
wait_game_end 15
[ "$GAME_STATUS" = 130 ] || fail "Ctrl+C ended the program with '$GAME_STATUS' (want 130): $(cat game.err)"
[ -s stopped.txt ] || fail "the run stopped by Ctrl+C wrote no recording"
echo "PASS: the menu and the about screen as drawn headless, the keys reached the game, Alt+F4 ends with 0, the recording replays; Ctrl+C ends with 130 and its recording"
