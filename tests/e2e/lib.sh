# Shared by the window tests: a private X server, the game's window, screenshots,
# and cleaning up whatever happens. Source it after setting BIN and SRC.

BIN=$(readlink -f "$BIN")
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vantu6-e2e.XXXXXX")
# What the tools say that no test reads goes here, never to a system path.
QUIET="$E2E_TMP/quiet.log"
# The game keeps the window's place and reads the player's settings from these: a test
# starts from none and leaves the user's own alone.
export XDG_STATE_HOME="$E2E_TMP/state" XDG_CONFIG_HOME="$E2E_TMP/config"
XVFB_PID=
GAME_PID=
WM_PID=

cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>>"$QUIET"; then kill -KILL "$GAME_PID" 2>>"$QUIET"; fi
  if [ -n "$WM_PID" ] && kill -0 "$WM_PID" 2>>"$QUIET"; then kill "$WM_PID" 2>>"$QUIET"; wait "$WM_PID" 2>>"$QUIET"; fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>>"$QUIET"; then kill "$XVFB_PID" 2>>"$QUIET"; wait "$XVFB_PID" 2>>"$QUIET"; fi
  if [ -z "${E2E_KEEP:-}" ]; then rm -rf "$E2E_TMP"; else echo "kept $E2E_TMP"; fi
}
trap cleanup EXIT
trap 'exit 129' HUP INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A missing tool is a reason to skip (status 77), and the message says which.
need_tools() {
  local t
  for t in "$@"; do
    command -v "$t" >>"$QUIET" 2>&1 || { echo "SKIP: '$t' is not installed (scripts/deps installs it)"; exit 77; }
  done
}

# Xvfb on a free display number, in true colour, $1 in size (default 1024x768).
# -noreset: an X server resets when its last client leaves (the probe below), and a
# game connecting during the reset found no display.
start_xvfb() {
  local n tries=0 size=${1:-1024x768}
  while [ $tries -lt 20 ]; do
    n=$((97 + RANDOM % 400))
    tries=$((tries + 1))
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      if [ -e "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" xdotool getdisplaygeometry >>"$QUIET" 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>>"$QUIET" || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>>"$QUIET"
    wait "$XVFB_PID" 2>>"$QUIET"
    XVFB_PID=
  done
  fail "could not start Xvfb"
}

# A small window manager (full screen, size hints and focus need one), once it has
# taken the screen (it names itself on the root window).
start_wm() {
  # The font for its info window: "fixed" is built into the X server.
  evilwm -fn fixed >"$E2E_TMP/wm.log" 2>&1 &
  WM_PID=$!
  local i
  for i in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>>"$QUIET" | grep -q 'window id' && return 0
    kill -0 "$WM_PID" 2>>"$QUIET" || break
    sleep 0.1
  done
  fail "the window manager did not start: $(cat "$E2E_TMP/wm.log")"
}

# Waits up to $3 seconds until `xdotool getwindowgeometry` of window $1 says size $2
# (WxH); on a timeout says what it was.
wait_for_size() {
  local win=$1 want=$2 limit=$3 i now=
  for i in $(seq 1 $((limit * 10))); do
    now=$(xdotool getwindowgeometry "$win" 2>>"$QUIET" | sed -n 's/.*Geometry: //p')
    [ "$now" = "$want" ] && return 0
    kill -0 "$GAME_PID" 2>>"$QUIET" || break
    sleep 0.1
  done
  echo "the window is ${now:-gone}, not $want" >&2
  return 1
}

# Waits up to $3 seconds until window $1 has the title $2.
wait_for_title() {
  local win=$1 want=$2 limit=$3 i now=
  for i in $(seq 1 $((limit * 10))); do
    now=$(xdotool getwindowname "$win" 2>>"$QUIET")
    [ "$now" = "$want" ] && return 0
    kill -0 "$GAME_PID" 2>>"$QUIET" || break
    sleep 0.1
  done
  echo "the window's title is '$now', not '$want'" >&2
  return 1
}

# Starts the game in the background (arguments as given); stdout/stderr to files,
# stdin from $GAME_STDIN (default /dev/null: no terminal, end of input at once).
start_game() {
  "$BIN" "$@" >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" <"${GAME_STDIN:-/dev/null}" &
  GAME_PID=$!
}

# The game's window id, waiting up to $1 seconds for it to appear.
find_window() {
  local limit=$1 i id
  for i in $(seq 1 $((limit * 10))); do
    id=$(xdotool search --onlyvisible --name '^Vantu VI( \(.*\))?$' 2>>"$QUIET" | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$GAME_PID" 2>>"$QUIET" || { echo "the game ended; its output: $(head -c 300 "$E2E_TMP/game.out")" >&2; return 1; }
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for the command $1 to succeed (a state to be reached).
wait_until() {
  local cond=$1 limit=$2 i
  for i in $(seq 1 $((limit * 10))); do
    eval "$cond" && return 0
    sleep 0.1
  done
  return 1
}

# The window's picture as a PNG.
shot() {
  import -window "$1" "PNG24:$2" 2>>"$QUIET"
}

# Number of pixels that differ between two pictures (999999 when they cannot be compared).
pixels_differing() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1 >>"$QUIET")
  case "$n" in '' | *[!0-9]*) echo 999999 ;; *) echo "$n" ;; esac
}

# Waits up to $3 seconds for the window $1 to show exactly the picture $2.
# On a timeout the last screenshot is left as $2.window.png.
wait_for_picture() {
  local win=$1 want=$2 limit=$3 i diff=999999
  for i in $(seq 1 $((limit * 5))); do
    shot "$win" "$E2E_TMP/now.png"
    diff=$(pixels_differing "$E2E_TMP/now.png" "$want")
    [ "$diff" = 0 ] && return 0
    kill -0 "$GAME_PID" 2>>"$QUIET" || break
    sleep 0.2
  done
  cp "$E2E_TMP/now.png" "$want.window.png" 2>>"$QUIET"
  echo "the window differs from $(basename "$want") in $diff pixels" >&2
  return 1
}

# Waits up to $1 seconds for the game to end; sets GAME_STATUS to its exit status
# (or "running"). Not to be called in a subshell: only this shell can wait for it.
wait_game_end() {
  local limit=$1 i
  GAME_STATUS=running
  for i in $(seq 1 $((limit * 20))); do
    if ! kill -0 "$GAME_PID" 2>>"$QUIET"; then
      wait "$GAME_PID"
      GAME_STATUS=$?
      GAME_PID=
      return 0
    fi
    sleep 0.05
  done
}

# Types keys into the window the way a user does (focus, then real key events).
type_keys() {
  local win=$1
  shift
  xdotool windowfocus --sync "$win" 2>>"$QUIET" || xdotool windowfocus "$win"
  xdotool key --delay 80 "$@"
}
