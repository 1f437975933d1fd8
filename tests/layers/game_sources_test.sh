#!/usr/bin/env bash
# The game's sources include no SDL header, by any path, and no header of the machine
# model or a backend: only the interface ("platform/...") and the game's own headers.
#   game_sources_test.sh GAMES_DIR
set -u
dir=$1
status=0
if grep -rnE '^\s*#\s*include\s*[<"][^>"]*SDL' "$dir"; then
  echo "FAIL: a game file includes SDL"
  status=1
fi
while IFS= read -r line; do
  file=${line%%:*}
  header=$(sed -E 's/.*#\s*include\s*"([^"]+)".*/\1/' <<<"$line")
  case $header in
    platform/*) ;;
    */*) echo "FAIL: $line: a game file includes $header from outside the interface"; status=1 ;;
    *) [ -f "$(dirname "$file")/$header" ] || { echo "FAIL: $line: $header is not the game's own"; status=1; } ;;
  esac
done < <(grep -rnE '^\s*#\s*include\s*"' "$dir" --include='*.cpp' --include='*.h')
[ $status -eq 0 ] && echo "PASS: the game includes the interface and its own headers only"
exit $status
