#!/usr/bin/env bash
# The picture on a laptop-sized screen (1366 x 768, under a small window manager): full
# screen fills the screen's height with the 4:3 picture in sharp and nearest, pixel for
# pixel the headless menu scaled to 1024 x 768 by the scaler the page shares (scale_png:
# the page's test holds its screen against the same pictures), black beside it; integer
# keeps the whole factor 1, pixel for pixel, centred in black. A window of the page's
# area on that screen (928 x 696) shows the menu as the page does. The window has the
# game's icon and a minimum size of 640 x 480; its size and place come back at the next start,
# and a full screen that --fullscreen gave does not.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool import compare convert identify xprop evilwm
SCALE_PNG=$(dirname "$BIN")/../../tests/scale_png
[ -x "$SCALE_PNG" ] || fail "no $SCALE_PNG (the tests' build makes it)"

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
echo "wait snap:menu.png" >keys.txt
timeout 60 "$BIN" --headless --skip-opening --input keys.txt >headless.out 2>headless.err </dev/null
[ -s menu.png ] || fail "the headless run took no snapshot: $(cat headless.err)"
# The lit part of a picture as W H X Y.
lit_box() { convert "$1" -format '%@' info: | tr 'x+' '  '; }
for mode in sharp nearest; do
  "$SCALE_PNG" "$mode" 1024x768 menu.png "menu-$mode-1024x768.png" || fail "scale_png failed"
done
"$SCALE_PNG" sharp 928x696 menu.png menu-sharp-928x696.png || fail "scale_png failed"

start_xvfb 1366x768
start_wm

for mode in sharp nearest integer; do
  start_game --skip-opening --mute --fullscreen --scaling "$mode"
  win=$(find_window 15) || fail "$mode: no window titled 'Vantu VI' appeared: $(cat game.err)"
  wait_for_size "$win" 1366x768 10 || fail "$mode: full screen did not take the screen"
  if [ "$mode" = integer ]; then
    # 768 / 480 is less than 2: the picture at 1 : 1 in the middle.
    for i in $(seq 1 50); do
      shot "$win" full.png
      convert full.png -crop 640x480+363+144 +repage middle.png
      [ "$(pixels_differing middle.png menu.png)" = 0 ] && break
      sleep 0.2
    done
    [ "$(pixels_differing middle.png menu.png)" = 0 ] || fail "integer: the middle 640 x 480 is not the menu as drawn headless"
    read -r w h x y < <(lit_box full.png)
    [ "$x" -ge 363 ] && [ "$y" -ge 144 ] && [ $((x + w)) -le 1003 ] && [ $((y + h)) -le 624 ] ||
      fail "integer: something is lit outside the picture: ${w}x${h}+${x}+${y}"
  else
    # The 1024 x 768 area from x 171: the menu as the scaler draws it, and black beside.
    for i in $(seq 1 50); do
      shot "$win" full.png
      convert full.png -crop 1024x768+171+0 +repage area.png
      [ "$(pixels_differing area.png "menu-$mode-1024x768.png")" = 0 ] && break
      sleep 0.2
    done
    [ "$(pixels_differing area.png "menu-$mode-1024x768.png")" = 0 ] ||
      fail "$mode: the 1024 x 768 area differs from the menu scaled to it in $(pixels_differing area.png "menu-$mode-1024x768.png") pixels"
    read -r w h x y < <(lit_box full.png)
    [ "$x" -ge 171 ] && [ $((x + w)) -le 1195 ] || fail "$mode: something is lit beside the picture: ${w}x${h}+${x}+${y}"
  fi
  cp full.png "fullscreen-$mode.png"
  kill -TERM "$GAME_PID"
  wait_game_end 5
done

# A full screen that --fullscreen gave is not kept for the next run (Alt+Enter's is:
# window_kept_state_test.sh); the window after it starts from nothing.
if grep -q 'fullscreen = true' "$XDG_STATE_HOME/vantu6/window" 2>>"$QUIET"; then
  fail "a one-off --fullscreen was kept: $(cat "$XDG_STATE_HOME/vantu6/window")"
fi
rm -f "$XDG_STATE_HOME/vantu6/window"

# A window: the icon, the minimum size, and its place kept for the next run, in the
# state folder: the player's settings file is left as the player wrote it.
mkdir -p "$XDG_CONFIG_HOME/vantu6"
printf '# my settings\nmute\nscaling = sharp ; the default\n' >"$XDG_CONFIG_HOME/vantu6/vantu6.ini"
cp "$XDG_CONFIG_HOME/vantu6/vantu6.ini" settings-before.ini
start_game --skip-opening
win=$(find_window 15) || fail "no window titled 'Vantu VI' appeared: $(cat game.err)"
wait_for_size "$win" 640x480 10 || fail "the window did not open at 640 x 480"
# The page's area on this screen (1.45 times the picture): the window shows what the page does.
xdotool windowsize "$win" 928 696
wait_for_size "$win" 928x696 10 || fail "the window could not be made 928 x 696"
wait_for_picture "$win" "$E2E_TMP/menu-sharp-928x696.png" 10 || fail "a 928 x 696 window does not show the menu as scaled sharp"
# The window's properties, once SDL has set them all.
for i in $(seq 1 50); do
  xprop -id "$win" WM_NORMAL_HINTS _NET_WM_ICON >props.txt 2>&1
  grep -q 'minimum size: 640 by 480' props.txt && grep -q 'Icon (64 x 64)' props.txt && break
  sleep 0.1
done
grep -q 'Icon (64 x 64)' props.txt || fail "the window has no 64 x 64 icon: $(head -3 props.txt)"
grep -q 'minimum size: 640 by 480' props.txt || fail "the window asks for no minimum size of 640 x 480: $(head -8 props.txt)"
xdotool windowsize "$win" 900 500
wait_for_size "$win" 900x500 10 || fail "the window could not be made 900 x 500"
# Asked for less than the minimum, the window stops at it.
xdotool windowsize "$win" 320 240
wait_for_size "$win" 640x480 10 || fail "asked for 320 x 240, the window did not stop at 640 x 480"
xdotool windowsize "$win" 900 500
wait_for_size "$win" 900x500 10 || fail "the window could not be made 900 x 500 again"
eval "$(xdotool getwindowgeometry --shell "$win")"
was_x=$X was_y=$Y
python3 "$SRC/tests/e2e/wm_close.py" "$win" || fail "could not ask the window to close"
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the program with '$GAME_STATUS': $(cat game.err)"
grep -q 'width = 900' "$XDG_STATE_HOME/vantu6/window" || fail "the window's size was not kept: $(cat "$XDG_STATE_HOME/vantu6/window")"
start_game --skip-opening
win=$(find_window 15) || fail "no window at the second start: $(cat game.err)"
wait_for_size "$win" 900x500 10 || fail "the second start did not take the kept size"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$X,$Y" = "$was_x,$was_y" ] || fail "the second start put the window at $X,$Y, not at $was_x,$was_y where it was"
kill -TERM "$GAME_PID"
wait_game_end 5
cmp -s settings-before.ini "$XDG_CONFIG_HOME/vantu6/vantu6.ini" ||
  fail "the settings file changed: $(cat "$XDG_CONFIG_HOME/vantu6/vantu6.ini")"
[ "$(ls "$XDG_CONFIG_HOME/vantu6")" = vantu6.ini ] || fail "the config folder holds more: $(ls "$XDG_CONFIG_HOME/vantu6")"
echo "PASS: full screen at 1366 x 768 is the menu scaled to 1024 x 768 in sharp and nearest, integer keeps 1 : 1, a 928 x 696 window the menu scaled to it; icon, minimum size and the kept place, the settings file untouched"
