#!/bin/bash
# Runs one web test: TEST.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR. Exits 77 (skipped)
# when node is missing; the test itself exits 77 when the web build is missing.
set -u
test=$1 native=$2 web=$3 source=$4
here=$(dirname "$0")
if ! command -v node > /dev/null; then
  echo "skipped: node is not installed (scripts/web-deps installs it)"
  exit 77
fi
exec node "$here/$test" "$native" "$web" "$source"
