#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (and its address and undefined-
# behaviour sanitizers) and runs each for a bounded time. Skips (status 77) without
# clang++ or libFuzzer.
#   run_fuzz.sh SOURCE_DIR WORK_DIR [SECONDS_EACH]
set -u
SRC=$1
WORK=$2
SECONDS_EACH=${3:-${VANTU_FUZZ_SECONDS:-5}}
CXX=${VANTU_FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
[ -n "$CXX" ] || { echo "SKIP: clang++ is not installed"; exit 77; }
mkdir -p "$WORK"
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' >"$WORK/probe.cpp"
"$CXX" -fsanitize=fuzzer "$WORK/probe.cpp" -o "$WORK/probe" 2>"$WORK/probe.log" || { echo "SKIP: $CXX has no libFuzzer"; exit 77; }

FLAGS="-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$SRC/platform/src -I$SRC/platform/include"
build() {
  local name=$1
  shift
  "$CXX" $FLAGS "$SRC/tests/fuzz/$name.cpp" "$@" -o "$WORK/$name" || { echo "FAIL: $name does not build"; exit 1; }
}
build key_script_fuzz "$SRC/platform/src/script/key_script.cpp" "$SRC/platform/src/script/recorder.cpp" \
  "$SRC/platform/src/files/output_path.cpp" "$SRC/platform/src/files/whole_file.cpp" \
  "$SRC/platform/src/files/host_file_posix.cpp" "$SRC/platform/src/keyboard/key_translate.cpp" \
  "$SRC/platform/src/keyboard/chosen_keys.cpp"
build info_file_fuzz "$SRC/platform/src/console/terminal_text.cpp" "$SRC/platform/src/console/text_screen.cpp" \
  "$SRC/platform/src/terminal/cp437.cpp"

status=0
build terminal_keys_fuzz "$SRC/platform/src/keyboard/terminal_keys.cpp" "$SRC/platform/src/keyboard/key_translate.cpp"

for name in key_script_fuzz info_file_fuzz terminal_keys_fuzz; do
  corpus="$WORK/$name.corpus"
  mkdir -p "$corpus"
  seeds="$SRC/tests/fuzz/seeds/${name%_fuzz}"
  [ -d "$seeds" ] || seeds=
  # Crashes are written beside the corpus, to be kept as a test once the fault is fixed.
  if ! (cd "$WORK" && "./$name" -max_total_time="$SECONDS_EACH" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$WORK/$name-" "$corpus" $seeds >"$WORK/$name.log" 2>&1); then
    echo "FAIL: $name found a fault; see $WORK/$name.log and $WORK/$name-*"
    tail -n 40 "$WORK/$name.log"
    status=1
  else
    echo "PASS: $name: $(grep -m1 'stat::number_of_executed_units' "$WORK/$name.log" | awk '{print $2}') runs in ${SECONDS_EACH} s"
  fi
done
exit $status
