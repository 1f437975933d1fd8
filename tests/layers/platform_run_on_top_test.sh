#!/usr/bin/env bash
# The program frame (platform/src/run/) is the top of the machine layer: no service
# folder under platform/src and no backend includes a header of run/. What both need
# (the backend interface, the options, output files, the stop request ...) lives in
# the service folders below.
#   platform_run_on_top_test.sh PLATFORM_DIR
set -u
dir=$1
status=0
folders=()
for f in "$dir"/src/*/; do
  [ "$(basename "$f")" = run ] || folders+=("$f")
done
folders+=("$dir/headless" "$dir/sdl" "$dir/web" "$dir/plugin")
for f in "${folders[@]}"; do
  [ -d "$f" ] || { echo "FAIL: $f is not a folder"; status=1; }
done
[ ${#folders[@]} -gt 4 ] || { echo "FAIL: no service folders under $dir/src"; status=1; }
if grep -rnE '^\s*#\s*include\s*[<"]run/' "${folders[@]}" --include='*.cpp' --include='*.h'; then
  echo "FAIL: a service folder or a backend includes the program frame (run/)"
  status=1
fi
[ $status -eq 0 ] && echo "PASS: only run/ and what is above it include run/"
exit $status
