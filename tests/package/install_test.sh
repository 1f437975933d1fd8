#!/usr/bin/env bash
# What `cmake --install` puts in place for the package: the program, the man page
# compressed (and the same page as dist/vantu6.6), the desktop entry with the AppStream
# metainfo beside it (valid for appstreamcli when it is installed), and the icons.
set -u
BUILD=$1
SRC=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/vantu6-install.XXXXXX")
trap 'rm -rf "$ROOT"' EXIT
cmake --install "$BUILD" --prefix "$ROOT/usr" >"$ROOT/install.log" 2>&1 || fail "install failed: $(cat "$ROOT/install.log")"
share="$ROOT/usr/share"
[ -x "$ROOT/usr/bin/vantu6" ] || fail "no program in bin/"
[ -f "$share/man/man6/vantu6.6.gz" ] || fail "no compressed man page: $(cd "$ROOT" && find . -name 'vantu6.6*')"
[ ! -e "$share/man/man6/vantu6.6" ] || fail "the man page is installed uncompressed too"
gzip -dc "$share/man/man6/vantu6.6.gz" | cmp -s - "$SRC/dist/vantu6.6" || fail "the compressed man page is not dist/vantu6.6"
[ -f "$share/applications/vantu6.desktop" ] || fail "no desktop entry"
meta="$share/metainfo/org.vantu6.vantu6.metainfo.xml"
[ -f "$meta" ] || fail "no AppStream metainfo"
grep -q '<launchable type="desktop-id">vantu6.desktop</launchable>' "$meta" || fail "the metainfo does not name the desktop entry"
[ -f "$share/icons/hicolor/256x256/apps/vantu6.png" ] || fail "no icon"
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$meta" >"$ROOT/validate.log" 2>&1 || fail "appstreamcli: $(cat "$ROOT/validate.log")"
  echo "PASS: installed as the package lays it out; the metainfo validates"
else
  echo "PASS: installed as the package lays it out (appstreamcli not installed: metainfo not validated)"
fi
