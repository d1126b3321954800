#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once plainly, once under
# AddressSanitizer and UndefinedBehaviorSanitizer (without the tests labelled "slow"),
# then each fuzz target for a few seconds.
set -euo pipefail
. "$(dirname "$0")/scripts/common.sh"
zel_install_missing

jobs=$(nproc)
status=0

zel_build build-asan -DZEL_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$ZEL_ROOT/build-asan" -j"$jobs" -LE slow --output-on-failure || status=1

zel_build build-fuzz -DZEL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
for target in "$ZEL_ROOT"/build-fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$ZEL_ROOT/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$ZEL_ROOT/fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  echo "fuzz: $name"
  if ! LOCPATH="$ZEL_ROOT/build-fuzz/locale" "$target" -max_total_time="${ZEL_FUZZ_SECONDS:-10}" -print_final_stats=0 \
        "$corpus" $seeds >"$ZEL_ROOT/build-fuzz/$name.log" 2>&1; then
    tail -n 40 "$ZEL_ROOT/build-fuzz/$name.log"
    echo "fuzz: $name found a failure"
    status=1
  fi
done

# The plain build runs last so that ctest's summary closes the output.
zel_build build
ctest --test-dir "$ZEL_ROOT/build" -j"$jobs" --output-on-failure || status=1
exit $status
