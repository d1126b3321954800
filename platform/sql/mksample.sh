#!/usr/bin/env bash
# Creates a sample Orvane runtime database at release 3.3.0 or 3.3.2.
#
#   mksample.sh --level 330|332 --dir DIR [--rows N] [--owner NAME] [--password PW]
#               [--sys-password PW] [--person-password PW] [--hash-rounds N] [--bin BINDIR]
#
# DIR must not exist yet, or be an empty folder. --rows fills the audit trail with
# N rows and the lists, templates and instances to match (default 1000; 0 leaves
# them empty).
# The schema owner defaults to OMBRA with the password ombra, SYS has the
# password sys. The workflow service's persons USER0..USER9 log on with the password
# orvane (--person-password). --hash-rounds sets the PBKDF2 rounds of the database's
# password hashes (zelsql's default otherwise; the tests take 1000 for cheap logons).
# BINDIR holds zelsql, zelzmsql and zelwfs (default: the tree's build/bin, or the
# installed bin).
# Exit codes: 0 created; 1 a statement failed; 2 bad command line; 3 DIR already
# exists and is not empty, or the database could not be created or reached.
set -euo pipefail

here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
level="" dir="" rows=1000 owner=OMBRA password=ombra syspw=sys personpw=orvane rounds=()
# In the source tree the programs are in build/bin; installed, beside this script's
# share/orvane/sql is the prefix's bin.
bin="$here/../../build/bin"
[ -x "$bin/zelsql" ] || bin="$here/../../../bin"

# usage [CODE]: the header above as help; on standard error for a bad command line.
usage() {
  local code=${1:-2}
  if [ "$code" -eq 0 ]; then help_text; else help_text >&2; fi
  exit "$code"
}
help_text() { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; }
# value OPTION ARGS...: the option's value, or a usage error when there is none.
value() {
  [ $# -ge 2 ] || { echo "mksample.sh: $1 needs a value" >&2; usage; }
  printf '%s' "$2"
}
while [ $# -gt 0 ]; do
  case "$1" in
    --level) level=$(value "$@"); shift 2 ;;
    --dir) dir=$(value "$@"); shift 2 ;;
    --rows) rows=$(value "$@"); shift 2 ;;
    --owner) owner=$(value "$@"); shift 2 ;;
    --password) password=$(value "$@"); shift 2 ;;
    --sys-password) syspw=$(value "$@"); shift 2 ;;
    --person-password) personpw=$(value "$@"); shift 2 ;;
    --hash-rounds) rounds=(--hash-rounds "$(value "$@")"); shift 2 ;;
    --bin) bin=$(value "$@"); shift 2 ;;
    -h|--help) usage 0 ;;
    *) echo "mksample.sh: unknown argument $1" >&2; usage ;;
  esac
done
case "$level" in 330|332) ;; *) echo "mksample.sh: --level must be 330 or 332" >&2; usage ;; esac
[ -n "$dir" ] || { echo "mksample.sh: --dir is missing" >&2; usage; }
[[ "$rows" =~ ^[0-9]+$ ]] || { echo "mksample.sh: --rows must be a number" >&2; usage; }
owner=${owner^^}
dir=$(realpath -m "$dir")   # a path with a "/" is a database directory, not a service name
samples="$here/samples"
# Checked before anything is made: a second run must not touch an earlier database.
if [ -e "$dir" ] && { [ ! -d "$dir" ] || [ -n "$(ls -A "$dir")" ]; }; then
  echo "mksample.sh: $dir already exists (it may hold a database); choose another --dir or remove it first" >&2
  exit 3
fi

sql() {   # sql USER PASSWORD [zelsql arguments...]
  local user=$1 pw=$2; shift 2
  ZELSQL_PASSWORD=$pw "$bin/zelsql" -q "$user@$dir" "$@" >/dev/null
}

ZELSQL_PASSWORD=$syspw "$bin/zelsql" --create "$dir" "${rounds[@]}"
sql SYS "$syspw" -s -D DBDIR="$dir" -D OWNER="$owner" -D PASSWORD="$password" \
    "$samples/01_database.sql"
sql "$owner" "$password" "$samples/02_schema_330.sql"

if [ "$rows" -gt 0 ]; then
  # Row numbers from enough decimal digits, at least two (the event and user digits).
  n=$(( rows > 1 ? rows - 1 : 1 ))
  width=${#n}; [ "$width" -lt 2 ] && width=2
  from="" number="" acthex="" prochex=""
  for ((i = 0; i < width; i++)); do
    from+="${from:+, }GEN_DIGITS D$i"
    number+="${number:+ + }$((10 ** i))*D$i.D"
  done
  hexdigits() {   # hexdigits PREFIX LOWEST: the digits from the highest down to LOWEST, even in length
    local out="'$1'" count=$((width - $2))
    [ $((count % 2)) -eq 1 ] && out+=" || '0'"
    [ "$count" -le 0 ] && out+=" || '00'"
    for ((i = width - 1; i >= $2; i--)); do out+=" || D$i.D"; done
    echo "$out"
  }
  acthex=$(hexdigits 0A 1)
  prochex=$(hexdigits 0B 2)
  sql "$owner" "$password" -D ROWS="$rows" -D DIGITS="$from" -D NUMBER="$number" \
      -D ACTHEX="$acthex" -D PROCHEX="$prochex" "$samples/03_generate.sql"
fi

# The workflow service's own tables and their rows, and the persons' passwords, hashed by zelwfs.
sql "$owner" "$password" "$samples/05_workflow_service.sql"
for n in 0 1 2 3 4 5 6 7 8 9; do
  echo "$personpw" | ZELWFS_PASSWORD=$password "$bin/zelwfs" -d "$dir" -u "$owner" password "USER$n" >/dev/null
done

if [ "$level" = 332 ]; then
  # A 3.3.2 database is a 3.3.0 one after the first collection of the migration.
  "$bin/zelzmsql" A "$owner" "$(basename "$dir")" | sql "$owner" "$password" -
  sql "$owner" "$password" "$samples/04_level_332.sql"
fi
echo "mksample.sh: created $dir (level $level, $rows audit rows, owner $owner)"
