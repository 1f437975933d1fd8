#!/usr/bin/env bash
# Text mode in the window. The scripted menu demo: after the closing the window is
# still there and shows the text screen exactly as the headless snapshots of the same
# keys do (in one of its four blink phases, and more than one as time goes on); the
# title says that it waits for two keys, and two typed keys end the program with status 0, and standard output, a file here, got
# nothing. With standard output on a pseudo-terminal the screen's rows are left there
# in their colours. A damaged font file: the start-up error in the window, one key,
# status 1. Closing the window at the closing's two-key wait ends the program with 0,
# as anywhere else; at the start-up error with its 1, a failure however it is dismissed.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import convert python3
CHECK="$SRC/tests/e2e/text_picture_check.py"

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true

# The references: the text screen at four moments 8 refreshes of 70 Hz apart, so
# that every phase of the cursor's and the characters' blink is among them.
phases() {
  printf 'wait snap:%s0.png\n+114.2857 snap:%s1.png\n+114.2857 snap:%s2.png\n+114.2857 snap:%s3.png\n' "$1" "$1" "$1" "$1"
}
{ echo 'wait Esc'; phases closing; } >reference.txt
timeout 60 "$BIN" --headless --skip-opening --input reference.txt >headless.out 2>headless.err </dev/null
status=$?
[ $status = 0 ] || fail "the headless reference run ended with $status: $(cat headless.err)"
[ -s closing3.png ] || fail "the headless run took no text-mode snapshots: $(cat headless.err)"

# Scaled by nearest neighbour, so that each window pixel is one of the picture's.
start_xvfb
echo 'wait Esc' >demo.txt
start_game --skip-opening --mute --scale 1 --scaling nearest --input demo.txt
win=$(find_window 15) || fail "no window appeared: $(cat game.err)"

# Wait for the text screen, then look a few more times: the blink goes on.
seen=
limit=$((SECONDS + 40))
while [ $SECONDS -lt $limit ]; do
  shot "$win" now.png
  if n=$(python3 "$CHECK" now.png closing0.png closing1.png closing2.png closing3.png); then
    case " $seen " in *" $n "*) ;; *) seen="$seen $n" ;; esac
    [ "$(echo $seen | wc -w)" -ge 2 ] && break
  fi
  kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the program ended before the two keys: $(cat game.err)"
  sleep 0.2
done
[ -n "$seen" ] || { cp now.png "$E2E_TMP/last-window.png"; fail "the window never showed the headless text screen ($n)"; }
[ "$(echo $seen | wc -w)" -ge 2 ] || fail "the window showed the text screen in one blink phase only ($seen)"

wait_for_title "$win" "Vantu VI (press two keys to end)" 5 || fail "the title does not say that the text screen wants two keys"
type_keys "$win" a b
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "two keys in the text screen ended the program with '$GAME_STATUS': $(cat game.err)"
[ ! -s game.out ] || fail "with the window showing text mode, standard output (a file) got: $(head -c 200 game.out)"

# Standard output on a pseudo-terminal: the text screen's rows are left there.
python3 - "$BIN" <<'PY' || fail "no terminal copy of the text screen"
import os, pty, select, subprocess, sys, time
with open("keys2.txt", "w") as f:
    f.write("wait Esc\nwait a b\n")
master, slave = pty.openpty()
game = subprocess.Popen([sys.argv[1], "--skip-opening", "--mute", "--input", "keys2.txt"],
                        stdout=slave, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
os.close(slave)
out, deadline = b"", time.time() + 60
while time.time() < deadline:
    ready, _, _ = select.select([master], [], [], 0.2)
    if ready:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        out += data
    elif game.poll() is not None:
        break
status = game.wait(timeout=10)
if status != 0:
    sys.exit(f"status {status}: {game.stderr.read()!r}")
text = out.decode("utf-8")
# The first line of the information file, in its rotating colours; the blinking X.
if "\x1b[0;92mV\x1b[0;32ma\x1b[0;36mn" not in text or "\x1b[0;91;5mX" not in text:
    sys.exit(f"the copy lacks the coloured information file: {text[:300]!r}")
# No byte of the file reaches the terminal as a control byte: only colour sequences,
# carriage returns and line feeds.
plain = text
while "\x1b[" in plain:
    start = plain.index("\x1b[")
    end = plain.index("m", start)
    plain = plain[:start] + plain[end + 1:]
bad = [c for c in plain if ord(c) < 32 and c not in "\r\n"]
if bad:
    sys.exit(f"control bytes in the copy: {bad[:5]!r}")
PY

# A damaged font file: the graphics cannot start although there is a display.
mkdir damaged && cd damaged
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
printf 'not a font\n' >rowmant.jhf
phases halt >reference.txt
timeout 60 "$BIN" --headless --input reference.txt >headless.out 2>headless.err </dev/null
[ -s halt3.png ] || fail "the headless start-up error took no snapshots: $(cat headless.err)"
grep -q '^Graphics error: ' headless.out || fail "the headless start-up error printed: $(cat headless.out)"
start_game --mute --scale 1 --scaling nearest
win=$(find_window 15) || fail "no window for the start-up error: $(cat "$E2E_TMP/game.err")"
shown=
limit=$((SECONDS + 30))
while [ $SECONDS -lt $limit ]; do
  shot "$win" now.png
  if python3 "$CHECK" now.png halt0.png halt1.png halt2.png halt3.png >>"$QUIET"; then
    shown=1
    break
  fi
  sleep 0.2
done
[ -n "$shown" ] || fail "the window does not show the start-up error as the headless text screen"
type_keys "$win" space
wait_game_end 5
[ "$GAME_STATUS" = 1 ] || fail "a key at the start-up error ended the program with '$GAME_STATUS' (want 1)"

# Closing the window in text mode: at the closing's two-key wait a normal end (0); at
# the start-up error the error's own status (1), as its key gives.
close_at_text_screen() {
  local what=$1 reference=$2 want=$3 limit
  shift 3
  start_game --mute --scale 1 --scaling nearest "$@"
  win=$(find_window 15) || fail "no window for $what: $(cat "$E2E_TMP/game.err")"
  shown=
  limit=$((SECONDS + 40))
  while [ $SECONDS -lt $limit ]; do
    shot "$win" now.png
    if python3 "$CHECK" now.png "$reference"0.png "$reference"1.png "$reference"2.png "$reference"3.png >>"$QUIET"; then
      shown=1
      break
    fi
    kill -0 "$GAME_PID" 2>>"$QUIET" || fail "the program ended by itself at $what: $(cat "$E2E_TMP/game.err")"
    sleep 0.2
  done
  [ -n "$shown" ] || fail "the window never showed $what"
  python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close"
  wait_game_end 5
  [ "$GAME_STATUS" = "$want" ] || fail "closing the window at $what ended the program with '$GAME_STATUS' (want $want): $(cat "$E2E_TMP/game.err")"
}
close_at_text_screen "the start-up error" halt 1
cd "$E2E_TMP"
close_at_text_screen "the closing's two-key wait" closing 0 --skip-opening --input demo.txt
echo "PASS: the closing's text screen and the start-up error in the window as headless; two keys end with 0; the terminal keeps the screen; closing the window ends the closing's wait with 0 and the start-up error with 1"
