#!/usr/bin/env bash
# The keys a player reaches for, in a real window under Xvfb: Left and Right steer the
# XIA by the game's steps of 20 and Space fires a rocket that climbs, the stage reads
# them as the game's own 4, 6 and F, and the session's recording holds 4, 6 and F; with
# key-left = none in the settings, Left is the extended key it is (two bytes the stage
# ignores) while Right still steers.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
start_xvfb
mkdir -p "$XDG_CONFIG_HOME/vantu6"

# Plays a stage with keys $2... from the menu (Enter, the keys, q) and stops the run
# at the summary's prompt; $1 names the run's trace and recording.
play_stage() {
  local name=$1 win
  shift
  start_game --skip-opening --scale 1 --mute --seed 1 --trace "$name.jsonl" --record "$name.keys"
  win=$(find_window 15) || fail "no window appeared: $(cat game.err)"
  wait_until "grep -q '\"name\":\"menu\"' $name.jsonl" 10 || fail "the menu never came"
  type_keys "$win" Return
  wait_until "grep -q '\"name\":\"play\"' $name.jsonl" 10 || fail "the stage never started"
  type_keys "$win" "$@"
  sleep 1.5
  type_keys "$win" q
  # The summary's prompt waits: the trace is whole up to it.
  wait_until "grep -q '\"name\":\"summary\"' $name.jsonl" 10 || fail "the stage did not end on q"
  kill -INT "$GAME_PID"
  wait_game_end 10
  [ "$GAME_STATUS" = 130 ] || fail "the run ended with '$GAME_STATUS' (want 130): $(cat game.err)"
}

# What the stage read and where the XIA stood: "bytes|places|frames the rocket climbed".
stage_of() {
  python3 - "$1" <<'PY'
import json, sys
events = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
names = [e.get("name") for e in events]
play = events[names.index("play"):names.index("summary")]
frames = [e for e in play if e["ev"] == "frame"]
places = [f["tank_x"] for i, f in enumerate(frames) if i == 0 or f["tank_x"] != frames[i - 1]["tank_x"]]
climbed = sum(1 for f in frames if f["bullet_y"][0] < 395)
print(" ".join(str(e["byte"]) for e in play if e["ev"] == "key"), " ".join(map(str, places)), climbed, sep="|")
PY
}

play_stage defaults Left Right Right space
IFS='|' read -r bytes places climbed <<<"$(stage_of defaults.jsonl)"
[ "$bytes" = "52 54 54 70 113" ] || fail "Left, Right, Right, Space and q reached the stage as '$bytes', not 4 6 6 F q"
[ "$places" = "320 300 320 340" ] || fail "the XIA stood at '$places', not 320 300 320 340"
[ "$climbed" -ge 3 ] || fail "the rocket climbed in $climbed frames"
recorded=$(grep -v '^#' defaults.keys | tr -s ' \n' ' ')
for k in 4 6 F; do
  grep -qw -- "$k" <<<"$recorded" || fail "the recording holds no $k: $recorded"
done
if grep -qwE 'Left|Right|Space' <<<"$recorded"; then fail "the recording holds the player's keys: $recorded"; fi

printf 'key-left = none\n' >"$XDG_CONFIG_HOME/vantu6/vantu6.ini"
play_stage off Left Right
IFS='|' read -r bytes places climbed <<<"$(stage_of off.jsonl)"
[ "$bytes" = "0 75 54 113" ] || fail "with key-left = none Left, Right and q reached the stage as '$bytes', not 0 75 6 q"
[ "$places" = "320 340" ] || fail "with key-left = none the XIA stood at '$places', not 320 340"
echo "PASS: Left, Right and Space steer and fire as 4, 6 and F ($places with Left off), recorded as the game's keys"
