#!/usr/bin/env bash
# The settings file in a window run: its volume scales what the sound device plays
# (volume = 50 is a quarter of the amplitude) and its scaling how the picture fills
# a larger window, and the command line's --volume and --scaling override them; a bad
# line ends the run with status 2 naming the file and the line, before any window opens.
set -u
BIN=$1
SRC=$2
. "$SRC/tests/e2e/lib.sh"
need_tools Xvfb xdotool python3

cd "$E2E_TMP"
cp "$SRC/aboutond.txt" . 2>>"$QUIET" || true
start_xvfb
export XDG_CONFIG_HOME="$E2E_TMP/config"
export XDG_STATE_HOME="$E2E_TMP/state"
mkdir -p "$XDG_CONFIG_HOME/vantu6"
settings="$XDG_CONFIG_HOME/vantu6/vantu6.ini"

# The opening's lock-on tick starts about 2.5 s in and holds one loudness; 4.5 s of
# sound hold a good second of it. Prints the loudest sample after 3 s.
peak_of_run() {
  local raw="$E2E_TMP/audio-$1.raw" i
  shift
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" start_game --scale 1 --seed 5 "$@"
  for i in $(seq 1 150); do
    [ -f "$raw" ] && [ "$(stat -c %s "$raw")" -ge $((48000 * 4 * 9 / 2)) ] && break
    kill -0 "$GAME_PID" 2>>"$QUIET" || break
    sleep 0.1
  done
  kill -INT "$GAME_PID" 2>>"$QUIET"
  wait_game_end 5
  [ "$GAME_STATUS" = 130 ] || fail "the run ended with '$GAME_STATUS' (want 130): $(cat game.err)"
  python3 "$SRC/tests/e2e/audio_peak.py" "$raw" 48000 3
}

printf '# the player chose a quieter game\nvolume = 50\n' >"$settings"
quiet=$(peak_of_run quiet) || exit 1
loud=$(peak_of_run loud --volume 100) || exit 1
python3 - "$quiet" "$loud" <<'PY' || fail "volume 50 from the settings gave $quiet, --volume 100 over it $loud (want a quarter)"
import sys
quiet, loud = float(sys.argv[1]), float(sys.argv[2])
sys.exit(0 if loud > 0.2 and 0.22 < quiet / loud < 0.28 else 1)
PY

# The menu in a window made larger than 640 x 480: the width of what is lit in it.
lit_width() {
  local win i w
  start_game --scale 1 --mute --skip-opening --seed 1 "$@"
  if ! win=$(find_window 15); then
    wait_game_end 5
    fail "no window appeared (the game ended with '$GAME_STATUS'): $(cat game.err)"
  fi
  sleep 1
  xdotool windowsize "$win" 900 700
  for i in $(seq 1 20); do
    sleep 0.3
    shot "$win" "$E2E_TMP/menu.png"
    [ "$(identify -format %w "$E2E_TMP/menu.png" 2>>"$QUIET")" -gt 700 ] 2>>"$QUIET" && break
  done
  w=$(convert "$E2E_TMP/menu.png" -trim -format %w info: 2>>"$QUIET")
  kill -INT "$GAME_PID" 2>>"$QUIET"
  wait_game_end 5
  echo "${w:-0}"
}
need_tools identify convert
printf 'scaling = integer\n' >"$settings"
whole=$(lit_width)
sharp=$(lit_width --scaling sharp)
[ "$whole" -gt 300 ] && [ "$whole" -le 640 ] || fail "scaling = integer from the settings: the menu is $whole pixels wide (want at most 640)"
[ "$sharp" -gt $((whole * 23 / 20)) ] || fail "--scaling sharp over the settings file: $sharp pixels wide against $whole"

printf 'volume = 50\nscaling = blurry\n' >"$settings"
start_game
wait_game_end 10
[ "$GAME_STATUS" = 2 ] || fail "a bad settings line gave status '$GAME_STATUS' (want 2)"
grep -qF "$settings:2: scaling wants sharp, integer or nearest, not 'blurry'" game.err ||
  fail "the message does not name the file and line: $(cat game.err)"
echo "PASS: volume 50 from the settings file is $quiet against $loud with --volume 100 over it;" \
  "the menu $whole pixels wide with scaling = integer, $sharp with --scaling sharp over it; a bad line is status 2 naming $settings:2"
