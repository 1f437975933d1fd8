#!/usr/bin/env bash
# The menu and the about screen in a real window under Xvfb: typed at with real key
# events, the window's picture (scale 1) must equal, pixel for pixel, the headless
# snapshot taken at the same point of the same keys; Alt+Enter stays the window's;
# closing the window ends the program promptly with status 0; the session's
# recording (--record) replays headless to the same picture.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true

# The reference pictures, headless, from the same keys.
cat >keys.txt <<'KEYS'
wait snap:menu.png
wait Down Down Enter
wait snap:about.png
KEYS
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null
status=$?
[ $status = 0 ] || fail "the headless reference run ended with $status: $(cat headless.err)"
[ -s menu.png ] && [ -s about.png ] || fail "the headless run took no snapshots"

start_xvfb
start_game --skip-opening --scale 1 --mute --record session.txt
win=$(find_window 15) || fail "no window titled 'Vantu VI' appeared: $(cat game.err)"
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "640x480" ] || fail "at --scale 1 the window is $geometry, not 640x480"

wait_for_picture "$win" menu.png 20 || fail "the window never showed the menu as the headless run drew it"
# Alt+Enter is the window's own (full screen): the menu must not see an Enter.
# (With no window manager under Xvfb the window keeps its size: nothing to wait for but
# the picture below.)
type_keys "$win" alt+Return
sleep 0.5
type_keys "$win" alt+Return
sleep 0.5
wait_for_picture "$win" menu.png 5 || fail "Alt+Enter reached the game"
type_keys "$win" Down Down Return
wait_for_picture "$win" about.png 20 || fail "after Down Down Enter the window did not show the about screen"

# The close button: the game is waiting for a key, and must end at once, cleanly.
python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close"
wait_game_end 5
status=$GAME_STATUS
[ "$status" = 0 ] || fail "closing the window ended the program with '$status' (want 0): $(cat game.err)"

# The recorded session replays headless to the same picture.
[ -s session.txt ] || fail "--record wrote nothing"
timeout 60 "$BIN" --headless --skip-opening --input session.txt --snap end:replay.png >replay.out 2>replay.err </dev/null
status=$?
[ $status = 0 ] || fail "the replay of the recorded session ended with $status: $(cat replay.err)"
diff=$(pixels_differing replay.png about.png)
[ "$diff" = 0 ] || fail "the replayed session ends on another picture ($diff pixels differ); the recording: $(cat session.txt)"
echo "PASS: menu and about screen as drawn headless; Alt+Enter kept; the close button ends with 0; the recording replays"
