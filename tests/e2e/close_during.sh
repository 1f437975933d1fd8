# Shared by the close_during_* tests: plays a demo of tests/demos/ in the window under
# Xvfb, waits until the trace shows a chosen moment, closes the window, and checks that
# the program ends at once with status 0, leaves the speaker silent and writes its
# trace and recording whole.
#   close_during DEMO PATTERN HOW WHAT AFTER_S LATE
# DEMO: the demo's name; PATTERN: a grep pattern of the trace line that marks the
# moment; HOW: wm (the close button), kill (xdotool windowkill) or destroy (xdotool
# windowclose: another client destroys the window); WHAT: for messages;
# AFTER_S: seconds to wait after the mark, to be well inside the moment; LATE: a grep
# pattern of the trace line that would show the moment was over when the window closed.
# Source lib.sh first.

close_during() {
  local demo=$1 pattern=$2 how=$3 what=$4 after_s=$5 late=$6
  cp "$SRC/aboutond.txt" . || fail "the project's aboutond.txt is missing"
  cp "$SRC/tests/demos/$demo.keys" keys.txt || fail "no demo $demo"
  # The demo's snapshots are taken in the window too; let them land here.
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw" \
    start_game --skip-opening --scale 1 --input keys.txt --trace trace.jsonl --trace-tones --trace-text \
    --record session.keys
  local win
  win=$(find_window 15) || fail "no window appeared: $(cat "$E2E_TMP/game.err")"
  local i
  for i in $(seq 1 1200); do
    grep -q -- "$pattern" trace.jsonl 2>>"$QUIET" && break
    kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the game ended before $what: $(cat "$E2E_TMP/game.err")"
    sleep 0.05
  done
  grep -q -- "$pattern" trace.jsonl || fail "the demo never reached $what"
  # Well inside the moment, with its tones sounding.
  sleep "$after_s"
  kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the game ended during $what by itself"
  local lines_before
  lines_before=$(wc -l <trace.jsonl)
  local closed_at
  closed_at=$(date +%s%N)
  case "$how" in
    wm) python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close" ;;
    kill) xdotool windowkill "$win" 2>>"$QUIET" || fail "xdotool windowkill failed" ;;
    destroy) xdotool windowclose "$win" 2>>"$QUIET" || fail "xdotool windowclose failed" ;;
  esac
  wait_game_end 10
  local status=$GAME_STATUS
  local took_ms=$((($(date +%s%N) - closed_at) / 1000000))
  [ "$status" != running ] || fail "the program did not end within 10 s of closing the window during $what"
  case "$how" in
    # The close button is a normal end; so is a window killed under the game (the
    # display connection gone), which must end the program as promptly and cleanly.
    wm) [ "$status" = 0 ] || fail "closing the window during $what ended the program with $status (want 0): $(cat "$E2E_TMP/game.err")" ;;
    kill) [ "$status" = 0 ] || fail "killing the window during $what ended the program with $status (want 0): $(cat "$E2E_TMP/game.err")" ;;
    destroy) [ "$status" = 0 ] || fail "destroying the window during $what ended the program with $status (want 0): $(cat "$E2E_TMP/game.err")" ;;
  esac
  grep -q "internal error" "$E2E_TMP/game.err" && fail "internal error: $(cat "$E2E_TMP/game.err")"
  grep -q "X Error" "$E2E_TMP/game.err" && fail "an X error reached the user: $(cat "$E2E_TMP/game.err")"
  grep -q -- "$late" trace.jsonl && fail "the window closed too late: $what was over"
  # The trace was closed whole, and the speaker's last word is silence.
  [ "$(tail -c 1 trace.jsonl)" = "" ] || fail "the trace's last line is torn"
  local last_tone
  last_tone=$(grep '"ev":"tone"' trace.jsonl | tail -n 1)
  case "$last_tone" in
    *'"hz":0'*) ;;
    *) fail "the tone was left on: the trace's last tone is $last_tone" ;;
  esac
  # The session's recording was written whole.
  grep -q '^seed ' session.keys 2>>"$QUIET" || fail "the recording was not written"
  # The audio device stopped with the program.
  local size1 size2
  size1=$(stat -c %s audio.raw 2>>"$QUIET" || echo 0)
  sleep 0.3
  size2=$(stat -c %s audio.raw 2>>"$QUIET" || echo 0)
  [ "$size1" = "$size2" ] || fail "audio went on after the program ended"
  echo "PASS: closing the window ($how) during $what ended the program in $took_ms ms with status $status, tone off ($((lines_before)) trace lines before)"
}
