#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once under AddressSanitizer and
# UndefinedBehaviorSanitizer (without the tests labelled "slow"), each fuzz target for a
# few seconds, then plainly (the GUI tests of the client only there). Ends with a verdict: one line per suite with its time,
# then the overall count; the exit code is 0 only when every suite passed.
set -euo pipefail
. "$(dirname "$0")/scripts/common.sh"
zel_install_missing

jobs=$(nproc)
verdict=()
passed=0 failed=0

# suite NAME COMMAND...: runs COMMAND, remembers PASS or FAIL and how long it took.
suite() {
  local name=$1; shift
  local start=$SECONDS result=PASS
  "$@" || result=FAIL
  verdict+=("$(printf '%-4s %-28s %5d s' "$result" "$name" $((SECONDS - start)))")
  if [ "$result" = PASS ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

sanitizers() {
  zel_build build-asan -DZEL_SANITIZE=ON &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ZEL_ROOT/build-asan" -j"$jobs" -LE slow --output-on-failure
}

# fuzz_target PATH: runs one libFuzzer target for ZEL_FUZZ_SECONDS (default 10).
fuzz_target() {
  local target=$1 name
  name=$(basename "$target")
  local corpus="$ZEL_ROOT/build-fuzz/corpus/$name" seeds="$ZEL_ROOT/fuzz/corpus/$name"
  mkdir -p "$corpus"
  [ -d "$seeds" ] || seeds=""
  if ! LOCPATH="$ZEL_ROOT/build-fuzz/locale" "$target" -max_total_time="${ZEL_FUZZ_SECONDS:-10}" \
        -print_final_stats=0 "$corpus" $seeds >"$ZEL_ROOT/build-fuzz/$name.log" 2>&1; then
    tail -n 40 "$ZEL_ROOT/build-fuzz/$name.log"
    echo "fuzz: $name found a failure"
    return 1
  fi
}

plain() { ctest --test-dir "$ZEL_ROOT/build" -j"$jobs" --output-on-failure -LE gui; }
gui() { ctest --test-dir "$ZEL_ROOT/build" --output-on-failure -L gui; }

suite sanitizers sanitizers

if zel_build build-fuzz -DZEL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++; then
  for target in "$ZEL_ROOT"/build-fuzz/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    suite "fuzz $(basename "$target")" fuzz_target "$target"
  done
else
  suite "fuzz build" false
fi

if zel_build build; then
  suite plain plain
  suite gui gui
else
  suite "plain build" false
fi

echo
echo "Verdict:"
printf '%s\n' "${verdict[@]}"
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
