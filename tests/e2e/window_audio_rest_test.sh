#!/usr/bin/env bash
# The sound device rests whenever the speaker has been silent for a moment and wakes for
# the next tone: at the waiting menu it rests (SDL's disk audio driver stops writing its
# file), Esc starts the closing, whose tones wake it and are all heard (its 1000 Hz tone
# is in what the driver wrote), at the text screen it rests again, its two keys (which
# sound nothing) end the program with status 0, and the sound is never lost on the way.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
raw="$E2E_TMP/audio.raw"
size() { stat -c %s "$raw" 2>>"$QUIET" || echo 0; }
# Waits up to $1 seconds until the device has written something and then nothing for
# a second.
wait_for_rest() {
  local limit=$((SECONDS + $1)) a b
  while [ $SECONDS -lt $limit ]; do
    a=$(size)
    sleep 1
    b=$(size)
    [ "$a" -gt 0 ] && [ "$a" = "$b" ] && return 0
    kill -0 "$GAME_PID" 2>>"$QUIET" || return 1
  done
  return 1
}

start_xvfb
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" VANTU6_WINDOW_STATS="$E2E_TMP/stats.json" \
  start_game --skip-opening --scale 1
win=$(find_window 15) || fail "no window appeared: $(cat game.err)"
wait_for_rest 20 || fail "the sound device went on playing silence while the menu waited"
at_menu=$(size)
sleep 1
[ "$(size)" = "$at_menu" ] || fail "the resting sound device wrote again while the menu waited"

type_keys "$win" Escape
wait_until '[ "$(size)" != "$at_menu" ]' 10 || fail "the closing's tones did not wake the sound device"
# The credits, the pause and the burst sound on (a delay is no wait); then the text screen.
wait_for_rest 40 || fail "the sound device went on playing silence while the text screen waited"
python3 "$SRC/tests/e2e/tone_check.py" "$raw" 48000 1000 || fail "the closing's 1000 Hz tone was not heard"

type_keys "$win" a
kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the program ended after one key: $(cat game.err)"
type_keys "$win" b
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "two keys at the text screen ended the program with '$GAME_STATUS': $(cat game.err)"
grep -q "without sound" game.err && fail "the sound was lost on the way: $(cat game.err)"
rests=$(sed -n 's/.*"audio_rests":\([0-9]*\).*/\1/p' stats.json)
[ "${rests:-0}" -ge 2 ] || fail "the window's figures count ${rests:-no} rests of the sound device, not the menu's and the text screen's"
echo "PASS: the sound device rests at the menu and at the text screen and wakes for the closing's tones"
