#!/usr/bin/env bash
# A scripted demo in the window (--input without --headless) plays the very game the
# headless run plays from the same keys and seed: the same trace, frame by frame,
# up to the end-of-game summary, and the window then shows the summary exactly as
# the headless snapshot does. Pacing against the wall clock changes nothing the
# game computes.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
# Start a game, fire a rocket, steer right, quit the stage; the summary waits.
cat >demo.txt <<'KEYS'
wait Enter
+2500 F
+800 6 6 6
+1500 q
wait snap:summary.png
KEYS

timeout 60 "$BIN" --headless --skip-opening --seed 3 --input demo.txt --trace headless.jsonl \
  >headless.out 2>headless.err </dev/null
status=$?
[ $status = 0 ] || fail "the headless run ended with $status: $(cat headless.err)"
grep -q '"name":"summary"' headless.jsonl || fail "the headless demo never reached the summary"
mv summary.png headless-summary.png

start_xvfb
start_game --skip-opening --scale 1 --mute --seed 3 --input demo.txt --trace window.jsonl
win=$(find_window 15) || fail "no window appeared: $(cat game.err)"
wait_for_picture "$win" headless-summary.png 30 || fail "the window did not come to the summary as the headless run drew it"
[ -s summary.png ] || fail "the window run took no snapshot at its wait line"
diff=$(pixels_differing summary.png headless-summary.png)
[ "$diff" = 0 ] || fail "the window run's snapshot differs from the headless one in $diff pixels"
python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close"
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the program with '$GAME_STATUS'"

# Both traces up to and including the summary phase.
upto_summary() { sed -n '1,/"name":"summary"/p' "$1"; }
upto_summary headless.jsonl >a.jsonl
upto_summary window.jsonl >b.jsonl
frames=$(grep -c '"ev":"frame"' a.jsonl)
[ "$frames" -gt 10 ] || fail "the demo played only $frames frames"
cmp -s a.jsonl b.jsonl || {
  diff a.jsonl b.jsonl | head -n 6 >&2
  fail "the window's game went another way than the headless one"
}
echo "PASS: the scripted demo in the window plays the headless game ($frames frames) and shows its summary"
