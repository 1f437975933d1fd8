#!/usr/bin/env bash
# The sound device rests while the closing's text screen waits in silence, and only
# there: at the waiting menu it plays on (Esc must start the credits' tones at once),
# everything the closing sounded was heard (its 1000 Hz tone is in what SDL's disk audio
# driver wrote), at the text screen the device is let go and its file stops growing,
# the first of the two keys opens it again while the program waits for the second, and
# the second ends the program with status 0, the sound never lost.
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
# The menu waits silently: well past the text screen's second of silence, the device
# still writes.
wait_until '[ "$(size)" -gt 0 ]' 20 || fail "the sound device wrote nothing"
sleep 2.5
a=$(size)
sleep 1
[ "$(size)" -gt "$a" ] || fail "the sound device stopped while the menu waited"

type_keys "$win" Escape
# The credits, the pause and the burst sound on (a delay is no wait); then the text screen.
wait_for_rest 40 || fail "the sound device went on playing silence while the text screen waited"
python3 "$SRC/tests/e2e/tone_check.py" "$raw" 48000 1000 || fail "the closing's 1000 Hz tone was not heard"
at_rest=$(size)

type_keys "$win" a
wait_until '[ "$(size)" != "$at_rest" ]' 10 || fail "the first of the two keys did not bring the sound device back"
kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the program ended after one key: $(cat game.err)"
type_keys "$win" b
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "two keys at the text screen ended the program with '$GAME_STATUS': $(cat game.err)"
grep -q "without sound" game.err && fail "the sound was lost on the way: $(cat game.err)"
rests=$(sed -n 's/.*"audio_rests":\([0-9]*\).*/\1/p' stats.json)
[ "${rests:-0}" -ge 1 ] || fail "the window's figures count ${rests:-no} rests of the sound device"
echo "PASS: the sound device plays on at the menu, rests at the text screen and is back after its first key"
