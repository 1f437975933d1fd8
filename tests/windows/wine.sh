# Shared by the Windows tests: the zip's program under Wine, in a Wine prefix of the
# test's own (one Wine server a test: a window run after a headless one in the same
# server found no display). Source it with WIN_BUILD set and WIN_TMP a folder of the
# test's own; skips (status 77) with a line saying why when Wine or the build is missing.

EXE=$WIN_BUILD/vantu6-windows/vantu6.exe
skip() {
  echo "SKIP: $*"
  exit 77
}
[ -n "$(command -v wine)" ] || skip "Wine is not installed (scripts/windows-deps installs it)"
[ -f "$EXE" ] || skip "$EXE is missing (make windows builds it)"
export WINEPREFIX="$WIN_TMP/wine" WINEDEBUG=-all WINEARCH=win64
# No .NET or HTML engine to install into the new prefix, and no debugger window after a
# crash: the program's status says it.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Wine's own files of the prefix, made before any run is measured.
if ! wineboot -i >"$WIN_TMP/wineboot.log" 2>&1 || ! wineserver -w; then
  skip "Wine cannot start here: $(tail -n 3 "$WIN_TMP/wineboot.log")"
fi
# The test's Wine server ends with the test, before its prefix is removed.
end_wine() { wineserver -k >>"$WIN_TMP/wineserver.log" 2>&1 || true; }
# The Linux folders as Wine's Windows sees them (Z: is the root).
winpath() { printf 'Z:%s' "$(readlink -f "$1" | tr / '\\')"; }
