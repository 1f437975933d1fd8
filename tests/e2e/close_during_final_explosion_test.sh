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
# The explosion plays inside the frame of the fourth hit, whose frame event comes only
# when it is over (some six seconds of tone sweeps): the frame before it, read from the
# demo's golden trace, marks its start.
hit_frame=$(gzip -dc "$SRC/tests/demos/won_then_lost_by_e.trace.gz" | grep -m 1 '"ev":"frame".*"hit":4' |
  sed 's/.*"n":\([0-9]*\),.*/\1/')
[ -n "$hit_frame" ] || fail "the demo won_then_lost_by_e has no fourth hit"
close_during won_then_lost_by_e "\"ev\":\"frame\",\"n\":$((hit_frame - 1))," wm "the final explosion" 1.5 \
  '"name":"stage_won"'
