#!/usr/bin/env bash
# The window closed in the middle of the XIA's sinking (the demo lost_by_bombs), once
# by its close button, once killed under the game (xdotool windowkill, the display
# connection gone) and once destroyed by another client (xdotool windowclose): the
# program ends at once, status 0, the speaker silent, the recording written.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
. "$SRC/tests/e2e/close_during.sh"
need_tools Xvfb xdotool python3
cd "$E2E_TMP"
start_xvfb
close_during lost_by_bombs 'XIA is sinking away' wm "the sinking" 0.7 '"name":"summary"'
mkdir -p again && cd again
close_during lost_by_bombs 'XIA is sinking away' kill "the sinking" 0.7 '"name":"summary"'
mkdir -p ../again2 && cd ../again2
close_during lost_by_bombs 'XIA is sinking away' destroy "the sinking" 0.7 '"name":"summary"'
