#!/usr/bin/env bash
# The speaker through the window's audio: the opening plays into SDL's disk audio
# driver in real time, and the lock-on glide's tick (the timer's 3000 Hz tone,
# 1193182 / 397 = 3005.5 Hz) is in what was written; SIGINT then ends the program
# promptly with status 130. Without a sound device the game warns once and plays on.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
start_xvfb

# The lock-on glide begins a few seconds into the opening; let it tick for a while.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw" start_game --scale 1 --seed 5
win=$(find_window 15) || fail "no window appeared: $(cat game.err)"
# Until the device has been given 9 s of sound (48 kHz, 4-byte samples), however slow the
# machine is to start: by then the lock-on ticks dominate what was heard.
wait_until '[ "$(stat -c %s audio.raw 2>>"$QUIET" || echo 0)" -ge $((9 * 48000 * 4)) ] || ! kill -0 "$GAME_PID" 2>>"$QUIET"' 60
kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the game ended during the opening: $(cat game.err)"
kill -INT "$GAME_PID"
wait_game_end 5
status=$GAME_STATUS
[ "$status" = 130 ] || fail "SIGINT ended the program with '$status' (want 130)"
[ -s audio.raw ] || fail "the disk audio driver wrote nothing"
python3 "$SRC/tests/e2e/tone_check.py" audio.raw 48000 3005.5 || fail "the lock-on tick is not in the audio"

# No sound device: one warning line, and the game goes on silent.
SDL_AUDIODRIVER=no-such-driver start_game --scale 1
win=$(find_window 15) || fail "without sound the window did not appear: $(cat game.err)"
wait_until 'grep -q "without sound" game.err' 10
kill -0 "$GAME_PID" 2>>"$QUIET" || fail "without sound the game did not go on: $(cat game.err)"
kill -TERM "$GAME_PID"
wait_game_end 5
status=$GAME_STATUS
[ "$status" = 143 ] || fail "SIGTERM ended the program with '$status' (want 143)"
warnings=$(grep -c "without sound" game.err)
[ "$warnings" = 1 ] || fail "want one warning about the sound, got $warnings: $(cat game.err)"
echo "PASS: the lock-on tick is heard; SIGINT 130, SIGTERM 143; silent with one warning when there is no sound"
