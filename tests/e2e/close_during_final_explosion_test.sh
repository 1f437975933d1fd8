#!/usr/bin/env bash
# The window's close button in the middle of the final explosion (the won stage of the
# demo won_then_lost_by_e, after the fourth hit): the program ends at once, status 0,
# the speaker silent.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
. "$SRC/tests/e2e/close_during.sh"
need_tools Xvfb xdotool python3
cd "$E2E_TMP"
start_xvfb
# The explosion plays inside the frame after frame 92 (the frame event comes when it
# is over), for about six seconds of tone sweeps.
close_during won_then_lost_by_e '"ev":"frame","n":92,' wm "the final explosion" 1.5
