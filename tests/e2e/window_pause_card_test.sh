#!/usr/bin/env bash
# The pause says so over the picture, where full screen hides the title: on a 1366 x 768
# screen in full screen (integer scaling, the menu at 1 : 1 in the middle), Pause shows
# the "Paused: press a key" card, yellow on blue in a cyan frame, in the middle of the
# picture with the menu around it; the key that ends the pause takes the card away and
# the menu is whole again. The card is the window's own: Print Screen while paused saves
# the menu without it.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare convert

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
echo "wait snap:menu.png" >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null
[ -s menu.png ] || fail "the headless run took no snapshot: $(cat headless.err)"

# Print Screen saves in ~/Pictures of this home.
export HOME="$E2E_TMP/home"
start_xvfb 1366x768
start_game --skip-opening --mute --fullscreen --scaling integer
win=$(find_window 15) || fail "no window appeared: $(cat game.err)"
wait_for_size "$win" 1366x768 10 || fail "full screen did not take the screen"
# The middle 640 x 480 of the screen (the picture), and how many of its pixels differ from the menu.
middle() { shot "$win" full.png && convert full.png -crop 640x480+363+144 +repage "$1" 2>>"$QUIET"; }
wait_until 'middle now.png && [ "$(pixels_differing now.png menu.png)" = 0 ]' 10 || fail "the full screen never showed the menu"

type_keys "$win" Pause
wait_for_title "$win" "Vantu VI (paused: press a key)" 10 || fail "Pause did not pause"
# The card's colours, in the middle of the picture, and only there.
card_seen() {
  middle paused.png || return 1
  convert paused.png -fill black +opaque '#55ffff' -fill white -opaque '#55ffff' -format '%[fx:mean*w*h]' info: >frame.txt
  convert paused.png -crop 200x80+220+200 +repage -fill black +opaque '#ffff55' -fill white -opaque '#ffff55' \
    -format '%[fx:mean*w*h]' info: >text.txt
  [ "$(cut -d. -f1 <frame.txt)" -gt 300 ] && [ "$(cut -d. -f1 <text.txt)" -gt 150 ]
}
wait_until card_seen 10 || fail "no card over the paused picture: $(cat frame.txt) frame and $(cat text.txt) text pixels"
differ=$(pixels_differing paused.png menu.png)
[ "$differ" -gt 1000 ] && [ "$differ" -lt 30000 ] || fail "the card covers $differ pixels of the menu (a small card in the middle expected)"
# Outside the card's rows the picture is the menu.
convert paused.png -crop 640x180+0+0 +repage top-paused.png
convert menu.png -crop 640x180+0+0 +repage top-menu.png
[ "$(pixels_differing top-paused.png top-menu.png)" = 0 ] || fail "the pause changed the picture above the card"

type_keys "$win" Print
wait_until '[ -n "$(ls "$HOME"/Pictures/vantu6-*.png 2>>"$QUIET")" ]' 10 || fail "Print Screen saved nothing: $(cat game.err)"
saved=$(ls "$HOME"/Pictures/vantu6-*.png | head -n 1)
[ "$(pixels_differing "$saved" menu.png)" = 0 ] || fail "the picture saved while paused is not the menu (the card is the window's, not the game's)"

type_keys "$win" space
wait_for_title "$win" "Vantu VI" 10 || fail "the key did not end the pause"
wait_until 'middle now.png && [ "$(pixels_differing now.png menu.png)" = 0 ]' 10 ||
  fail "after the pause the card stayed: $(pixels_differing now.png menu.png) pixels differ from the menu"
kill -TERM "$GAME_PID"
wait_game_end 5
[ "$GAME_STATUS" = 143 ] || fail "SIGTERM ended the game with '$GAME_STATUS': $(cat game.err)"
echo "PASS: in full screen the pause card shows over the middle of the menu ($differ pixels) and goes with the key; Print Screen saves the menu without it"
