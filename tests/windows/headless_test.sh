#!/usr/bin/env bash
# The Windows build's program under Wine against the native one, headless: every demo of
# tests/demos with its trace (tones and texts), WAV file and snapshots, and a few usage
# errors, must give the same exit status, standard output and error, and the same files
# byte for byte. A second run over the outputs replaces them; Windows' spellings of a
# path (\, a drive letter, another case) reach the same files and the same-file checks;
# a name in another script is written as it is named; a key script's snapshot and the
# settings file take Windows' paths too.
#
# usage: headless_test.sh NATIVE_BINARY WINDOWS_BUILD SOURCE_DIR
set -u
NATIVE=$(readlink -f "$1")
WIN_BUILD=$(readlink -f "$2")
SRC=$(readlink -f "$3")
WIN_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vantu6-windows.XXXXXX")
trap '[ -n "${WIN_KEEP:-}" ] && echo "kept $WIN_TMP" || rm -rf "$WIN_TMP"' EXIT
. "$SRC/tests/windows/wine.sh"
trap 'end_wine; [ -n "${WIN_KEEP:-}" ] && echo "kept $WIN_TMP" || rm -rf "$WIN_TMP"' EXIT

failed=0
fail() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}

# run NAME WHICH KEYS ARGS...: a run in WIN_TMP/NAME.WHICH with the keys (or none: "-").
run() {
  local name=$1 which=$2 keys=$3
  shift 3
  local dir="$WIN_TMP/$name.$which"
  mkdir -p "$dir"
  cp "$SRC/aboutond.txt" "$dir/"
  [ "$keys" = - ] || cp "$keys" "$dir/keys.txt"
  : >"$dir/stdin.txt"
  if [ "$which" = native ]; then
    (cd "$dir" && timeout 300 "$NATIVE" --headless "$@" <stdin.txt >stdout.txt 2>stderr.txt; echo $? >status.txt)
  else
    (cd "$dir" && timeout 300 wine "$EXE" --headless "$@" <stdin.txt >stdout.txt 2>stderr.txt; echo $? >status.txt)
  fi
}

# same NAME: the two runs' status, streams and files are the same bytes.
same() {
  local n="$WIN_TMP/$1.native" w="$WIN_TMP/$1.windows" f
  local nf wf
  nf=$(cd "$n" && find . -type f | sort)
  wf=$(cd "$w" && find . -type f | sort)
  [ "$nf" = "$wf" ] || { fail "$1: files written under Wine: $(echo $wf), natively: $(echo $nf)"; return; }
  for f in $nf; do
    cmp -s "$n/$f" "$w/$f" || fail "$1: $f differs under Wine: $(cmp "$n/$f" "$w/$f" 2>&1 | head -c 200); $(head -c 300 "$w/$f")"
  done
}

# The demos: name, then the options of its run.
while read -r name args; do
  case $name in '' | '#'*) continue ;; esac
  out=(--trace trace.jsonl --trace-tones --trace-text --wav sound.wav --snap 1000:early.png --snap end:end.png)
  run "$name" native "$SRC/tests/demos/$name.keys" $args "${out[@]}" --input keys.txt
  run "$name" windows "$SRC/tests/demos/$name.keys" $args "${out[@]}" --input keys.txt
  same "$name"
  [ "$(cat "$WIN_TMP/$name.windows/status.txt")" = 0 ] || fail "$name: status $(cat "$WIN_TMP/$name.windows/status.txt")"
done <"$SRC/tests/demos/demos.txt"

# A second run over the same outputs replaces them (nothing else is left beside them).
first=opening_menu_about
dir="$WIN_TMP/$first.windows"
(cd "$dir" && timeout 300 wine "$EXE" --headless --trace trace.jsonl --trace-tones --trace-text --wav sound.wav \
  --snap 1000:early.png --snap end:end.png --input keys.txt <stdin.txt >stdout.txt 2>stderr.txt; echo $? >status.txt)
[ "$(cat "$dir/status.txt")" = 0 ] || fail "a second run over its outputs ended with $(cat "$dir/status.txt"): $(cat "$dir/stderr.txt")"
same "$first"

# Runs that end otherwise: a time limit, a bad key script line, a bad option value, an
# output in a missing folder, two outputs that are one file, the key script overwritten.
printf '0 x\n+10 NoSuchKey\n' >"$WIN_TMP/bad.keys"
cases=(
  "limit|$SRC/tests/demos/$first.keys|--max-ms 4000 --trace trace.jsonl --wav sound.wav --input keys.txt"
  "bad-script|$WIN_TMP/bad.keys|--trace trace.jsonl --input keys.txt"
  "bad-option|-|--max-ms soon"
  "no-folder|-|--snap end:missing/end.png"
  "one-file|-|--trace out.txt --wav out.txt"
  "over-input|$SRC/tests/demos/$first.keys|--trace keys.txt --input keys.txt"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name keys args <<<"$c"
  run "$name" native "$keys" $args
  run "$name" windows "$keys" $args
  same "$name"
done

# Windows' own spellings: backslashes, a drive letter, another case of a name.
mkdir -p "$WIN_TMP/paths.windows/out"
dir="$WIN_TMP/paths.windows"
cp "$SRC/aboutond.txt" "$dir/"
cp "$SRC/tests/demos/$first.keys" "$dir/keys.txt"
absolute=$(winpath "$dir/out")
(cd "$dir" && timeout 300 wine "$EXE" --headless --input keys.txt --snap 'end:out\rel.png' \
  --snap "end:$absolute\\abs.png" --wav "$absolute\\sound.wav" </dev/null >stdout.txt 2>stderr.txt; echo $? >status.txt)
[ "$(cat "$dir/status.txt")" = 0 ] || fail "paths with \\ and a drive letter: status $(cat "$dir/status.txt"): $(cat "$dir/stderr.txt")"
for f in rel.png abs.png sound.wav; do [ -s "$dir/out/$f" ] || fail "paths with \\ and a drive letter: no out/$f"; done
cmp -s "$dir/out/abs.png" "$WIN_TMP/$first.native/end.png" || fail "the snapshot named with a drive letter is not the native end.png"
for spelling in '.\out\sound.wav' 'OUT\SOUND.WAV' "$absolute\\.\\sound.wav"; do
  (cd "$dir" && timeout 60 wine "$EXE" --headless --input keys.txt --wav out/sound.wav --trace "$spelling" \
    </dev/null >stdout.txt 2>stderr.txt; echo $? >status.txt)
  [ "$(cat "$dir/status.txt")" = 2 ] && grep -q 'are one file' "$dir/stderr.txt" ||
    fail "--trace '$spelling' beside --wav out/sound.wav: status $(cat "$dir/status.txt"), '$(cat "$dir/stderr.txt")' (want 2, are one file)"
done
(cd "$dir" && timeout 60 wine "$EXE" --headless --input keys.txt --trace 'KEYS.TXT' </dev/null >stdout.txt 2>stderr.txt
  echo $? >status.txt)
[ "$(cat "$dir/status.txt")" = 2 ] && grep -q 'would overwrite the key script' "$dir/stderr.txt" ||
  fail "--trace KEYS.TXT over --input keys.txt: status $(cat "$dir/status.txt"), '$(cat "$dir/stderr.txt")'"
ls "$dir/out" | grep -q '\.tmp' && fail "temporary files left beside the outputs: $(ls "$dir/out")"

# A key script's snapshot named with a backslash, and the settings file named with a
# drive letter (its machine makes the run end later, as natively with the same file).
printf 'wait snap:out\\ks.png\nwait Esc\n' >"$dir/keys2.txt"
printf 'machine = slow\n' >"$dir/slow.ini"
(cd "$dir" && timeout 300 wine "$EXE" --headless --skip-opening --input keys2.txt --config "$(winpath "$dir/slow.ini")" \
  </dev/null >stdout.txt 2>stderr.txt; echo $? >status.txt)
sed 's|out\\ks|ks|' "$dir/keys2.txt" >"$dir/keys2.native"
want=$(cd "$dir" && "$NATIVE" --headless --skip-opening --input keys2.native --config slow.ini 2>&1 >native.out </dev/null)
[ "$(cat "$dir/status.txt")" = 0 ] && [ -s "$dir/out/ks.png" ] ||
  fail "snap:out\\ks.png in a key script: status $(cat "$dir/status.txt"), $(cat "$dir/stderr.txt")"
[ "$(cat "$dir/stderr.txt")" = "$want" ] ||
  fail "--config with a drive letter: '$(cat "$dir/stderr.txt")', natively '$want'"

# A file name in another script (UTF-8 here: the program runs in the UTF-8 code page).
name=$(printf 'n\xc3\xa4me-\xce\xbb.wav')
(cd "$dir" && timeout 300 wine "$EXE" --headless --input keys.txt --wav "out\\$name" </dev/null >stdout.txt 2>stderr.txt
  echo $? >status.txt)
[ "$(cat "$dir/status.txt")" = 0 ] && cmp -s "$dir/out/$name" "$dir/out/sound.wav" ||
  fail "--wav '$name': status $(cat "$dir/status.txt"), files $(ls "$dir/out" | tr '\n' ' ')"

if [ $failed -gt 0 ]; then
  echo "$failed failed"
  exit 1
fi
echo "PASS: every demo, a second run, the usage errors and Windows' paths as natively"
