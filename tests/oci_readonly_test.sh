#!/usr/bin/env bash
# A database whose schema files cannot be written (here: bound read-only in a mount
# namespace of the test's own, which also stops root) reports ORA-01114, a write error,
# never one that speaks of reading.
#   oci_readonly_test.sh BIN_DIR
set -euo pipefail
bin=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
db="$scratch/db"
"$bin/zelsql" --create "$db" --sys-password sys --hash-rounds 1000 >/dev/null
"$bin/zelsql" -q -s "SYS/sys@$db" -c "CREATE USER T IDENTIFIED BY tpw"
"$bin/zelsql" -q "T/tpw@$db" -c "CREATE TABLE X (A INTEGER)"
if ! unshare -m true 2>/dev/null; then
  echo "no mount namespace here (needs root): skipped"
  exit 77
fi
out=$(unshare -m sh -c 'for f in "$1"/schema_*.db; do mount --bind "$f" "$f" && mount -o remount,bind,ro "$f"; done
                        "$2/zelsql" "T/tpw@$1" -c "INSERT INTO X VALUES (1)" 2>&1' sh "$db" "$bin") && {
  echo "FAIL: the insert into a read-only file succeeded: $out"; exit 1; }
echo "$out"
grep -q "ORA-01114: IO error writing block to file (attempt to write a readonly database)" <<<"$out" ||
  { echo "FAIL: not the write error"; exit 1; }
if grep -qi "reading" <<<"$out"; then echo "FAIL: speaks of reading"; exit 1; fi
echo "read-only database reported as a write error"
