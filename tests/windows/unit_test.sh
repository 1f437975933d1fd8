#!/usr/bin/env bash
# The unit tests built for Windows (tests/windows/unit.cmake says which), each run under
# Wine; a failing one's output is shown.
#
# usage: unit_test.sh WINDOWS_BUILD SOURCE_DIR
set -u
WIN_BUILD=$(readlink -f "$1")
SRC=$(readlink -f "$2")
WIN_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vantu6-windows-unit.XXXXXX")
trap 'rm -rf "$WIN_TMP"' EXIT
. "$SRC/tests/windows/wine.sh"
trap 'end_wine; rm -rf "$WIN_TMP"' EXIT

shopt -s nullglob
tests=("$WIN_BUILD"/tests/unit/unit_*.exe)
[ ${#tests[@]} -gt 0 ] || skip "no unit tests in $WIN_BUILD/tests/unit (make windows builds them)"
# The stroked fonts from the system's folder, as the native tests have them.
export VANTU_FONT_DIR
VANTU_FONT_DIR=$(winpath /usr/share/hershey-fonts)
failed=0
cd "$WIN_TMP"
for t in "${tests[@]}"; do
  name=$(basename "$t" .exe)
  timeout 300 wine "$t" >"$name.log" 2>&1 </dev/null
  status=$?
  # A program that never got to give its tests' result did not fail a test: Wine itself
  # stumbled starting or ending it (seen once in a few dozen runs on a loaded machine).
  # It runs once more, and the first run's end is shown either way.
  if [ $status != 0 ] && ! grep -qE '^\[==========\] .* ran\.' "$name.log"; then
    echo "again $name: status $status before any result under Wine; its log ended:"
    tail -n 5 "$name.log"
    timeout 300 wine "$t" >"$name.log" 2>&1 </dev/null
    status=$?
  fi
  if [ $status = 0 ]; then
    echo "ok   $name: $(grep -E '^\[  PASSED  \]' "$name.log")"
  else
    echo "FAIL $name (status $status):"
    if grep -qE 'Failure|FAILED|exception' "$name.log"; then
      grep -E -B2 -A8 'Failure|FAILED|exception' "$name.log" | head -n 60
    else
      tail -n 20 "$name.log"
    fi
    failed=$((failed + 1))
  fi
done
[ $failed = 0 ] || { echo "$failed of ${#tests[@]} unit test programs failed under Wine"; exit 1; }
echo "PASS: ${#tests[@]} unit test programs under Wine"
