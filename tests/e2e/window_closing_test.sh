#!/usr/bin/env bash
# Esc at the menu in a real window: the closing sequence plays at its pace (never
# faster than its delays), the window closes for text mode, the information file
# comes out on the terminal exactly as in a headless run, and the last two keys are
# read from the terminal; then the program ends with status 0.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . || fail "the project's aboutond.txt is missing"
printf 'ab' >terminal-keys

# The same keys headless: what text mode writes, and how long the closing takes.
printf 'wait snap:menu.png\nwait Esc\n' >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt --trace trace.jsonl >headless.out 2>headless.err <terminal-keys
status=$?
[ $status = 0 ] || fail "the headless reference run ended with $status: $(cat headless.err)"
phase_ms() { sed -n 's/.*"t":\([0-9.]*\),"ev":"phase","name":"'"$1"'".*/\1/p' trace.jsonl | head -n 1; }
from_ms=$(phase_ms closing)
to_ms=$(phase_ms textmode)
[ -n "$from_ms" ] && [ -n "$to_ms" ] || fail "the headless run did not go from the closing to text mode"
closing_ms=$(awk -v a="$from_ms" -v b="$to_ms" 'BEGIN { printf "%d", b - a }')

start_xvfb
GAME_STDIN=terminal-keys start_game --skip-opening --scale 1 --mute
win=$(find_window 15) || fail "no window appeared: $(cat game.err)"
wait_for_picture "$win" menu.png 20 || fail "the window never showed the menu"
type_keys "$win" Escape
started=$(date +%s%N)
gone=
for i in $(seq 1 600); do
  if ! xdotool search --onlyvisible --name '^Vantu VI$' >/dev/null 2>&1; then
    gone=$(date +%s%N)
    break
  fi
  sleep 0.05
done
[ -n "$gone" ] || fail "the window did not close for text mode within 30 s"
wait_game_end 30
[ "$GAME_STATUS" = 0 ] || fail "the program ended with '$GAME_STATUS' after text mode (want 0): $(cat game.err)"

took_ms=$(( (gone - started) / 1000000 ))
want_ms=$closing_ms
echo "closing: ${took_ms} ms in the window, ${want_ms} ms of virtual time"
# Sleeping keeps the window at the modelled PC's pace: it can be late, never early
# (less a refresh and the polling step).
[ "$took_ms" -ge $((want_ms - 100)) ] || fail "the closing took ${took_ms} ms, less than its ${want_ms} ms"

cmp -s game.out headless.out || {
  diff <(od -c headless.out) <(od -c game.out) | head -n 20 >&2
  fail "text mode wrote something else than the headless run"
}
grep -q . game.out || fail "nothing came out in text mode"
echo "PASS: the closing at its pace, text mode as headless, two keys from the terminal, status 0"
