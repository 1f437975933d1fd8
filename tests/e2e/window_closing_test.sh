#!/usr/bin/env bash
# Esc at the menu in a real window: the closing sequence plays at its pace (never
# faster than its delays), then the window stays and shows the information file on
# the text screen exactly as the headless run's snapshots do; the last two keys come
# from the window, not from the terminal (standard input holds two bytes that must
# not be taken); standard output, a file, gets nothing; then the program ends with 0.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare convert python3
CHECK="$SRC/tests/e2e/text_picture_check.py"

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . || fail "the project's aboutond.txt is missing"
printf 'ab' >terminal-keys

# The same keys headless: the menu, how long the closing takes, and the text screen
# in each phase of its blink (four moments 8 refreshes of 70 Hz apart).
printf 'wait snap:menu.png\nwait Esc\nwait snap:text0.png\n+114.2857 snap:text1.png\n+114.2857 snap:text2.png\n+114.2857 snap:text3.png\n' >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt --trace trace.jsonl >headless.out 2>headless.err </dev/null
status=$?
[ $status = 0 ] || fail "the headless reference run ended with $status: $(cat headless.err)"
phase_ms() { sed -n 's/.*"t":\([0-9.]*\),"ev":"phase","name":"'"$1"'".*/\1/p' trace.jsonl | head -n 1; }
from_ms=$(phase_ms closing)
to_ms=$(phase_ms textmode)
[ -n "$from_ms" ] && [ -n "$to_ms" ] || fail "the headless run did not go from the closing to text mode"
closing_ms=$(awk -v a="$from_ms" -v b="$to_ms" 'BEGIN { printf "%d", b - a }')
[ -s text3.png ] || fail "the headless run took no text-mode snapshots"

start_xvfb
GAME_STDIN=terminal-keys start_game --skip-opening --scale 1 --scaling nearest --mute
win=$(find_window 15) || fail "no window appeared: $(cat game.err)"
wait_for_picture "$win" menu.png 20 || fail "the window never showed the menu"
type_keys "$win" Escape
started=$(date +%s%N)
shown=
limit=$((SECONDS + 30))
while [ $SECONDS -lt $limit ]; do
  shot "$win" now.png
  if python3 "$CHECK" now.png text0.png text1.png text2.png text3.png >check.txt; then
    shown=$(date +%s%N)
    break
  fi
  kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the program ended during the closing: $(cat game.err)"
done
[ -n "$shown" ] || fail "the window did not show the text screen as headless within 30 s ($(cat check.txt))"

took_ms=$(( (shown - started) / 1000000 ))
echo "closing: ${took_ms} ms in the window until the text screen showed, ${closing_ms} ms of virtual time"
# Sleeping keeps the window at the modelled PC's pace: it can be late, never early
# (less a refresh and the polling step).
[ "$took_ms" -ge $((closing_ms - 100)) ] || fail "the closing took ${took_ms} ms, less than its ${closing_ms} ms"

# The two bytes on standard input are not the game's: it still waits for the window's.
sleep 1
kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the program took its last keys from the terminal: $(cat game.err)"
type_keys "$win" x y
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "the program ended with '$GAME_STATUS' after text mode (want 0): $(cat game.err)"
[ ! -s game.out ] || fail "text mode in the window also wrote to standard output: $(head -c 200 game.out)"
grep -q . headless.out || fail "nothing came out in the headless run's text mode"
echo "PASS: the closing at its pace, the text screen in the window as headless, two keys from the window, status 0"
