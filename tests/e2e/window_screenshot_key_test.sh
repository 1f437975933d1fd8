#!/usr/bin/env bash
# Print Screen in a real window under Xvfb: the picture saved in the pictures folder
# that user-dirs.dirs names (made when missing) equals, pixel for pixel, the headless
# snapshot of the same menu; the notice names the file; the game never sees the key
# (the menu still answers to Down as if nothing came before); a second press makes a
# second file.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool compare python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
printf 'wait snap:menu.png\nwait Down\nwait snap:down.png\n' > keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null ||
  fail "the headless reference run failed: $(cat headless.err)"

export HOME="$E2E_TMP/home"
mkdir -p "$HOME/.config"
echo 'XDG_PICTURES_DIR="$HOME/My Pictures/game"' > "$HOME/.config/user-dirs.dirs"
unset XDG_CONFIG_HOME
start_xvfb
start_game --skip-opening --scale 1 --mute
win=$(find_window 15) || fail "no window: $(cat game.err)"
wait_for_picture "$win" menu.png 20 || fail "the window never showed the menu"
type_keys "$win" Print
folder="$HOME/My Pictures/game"
for i in $(seq 1 50); do
  [ -n "$(ls "$folder"/vantu6-*.png 2>>"$QUIET")" ] && break
  sleep 0.1
done
saved=$(ls "$folder"/vantu6-*.png 2>>"$QUIET" | head -n 1)
[ -n "$saved" ] || fail "no picture in $folder: $(cat game.err)"
[ "$(pixels_differing "$saved" menu.png)" = 0 ] || fail "the saved picture differs from the menu"
grep -qF "screenshot saved to $saved" game.err || fail "no notice naming $saved: $(cat game.err)"

type_keys "$win" Print
wait_until '[ "$(ls "$folder"/vantu6-*.png | wc -l)" -ge 2 ]' 10
count=$(ls "$folder"/vantu6-*.png | wc -l)
[ "$count" = 2 ] || fail "two presses made $count pictures"
type_keys "$win" Down
wait_for_picture "$win" down.png 5 || fail "after Print Screen the menu did not take Down as its first key"
kill -TERM "$GAME_PID"
wait_game_end 5
echo "PASS: Print Screen saves the menu as shown into the named pictures folder, twice, and the game never sees it"
