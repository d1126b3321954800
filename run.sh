#!/usr/bin/env bash
# Installs what is missing, builds, and migrates a sample runtime database to 3.4.0:
# a 3.3.0 sample is made once in build/samples/rt330 (again only when the programs or
# scripts that make it change), and every run migrates a fresh copy of it with
# zelzm340 -d -c over a registry file naming the copy. ZEL_SAMPLE_ROWS sets the size
# of the sample (default 1000 audit-trail rows).
#
#   ./run.sh client   builds, migrates a copy of the sample once into build/samples/client
#                     (kept between runs), writes a registry file naming it, and starts
#                     the runtime client zeln6rtc on it as the sample person USER0.
set -euo pipefail
. "$(dirname "$0")/scripts/common.sh"

mode=${1:-migrate}
case "$mode" in
  migrate|client) ;;
  *) echo "usage: ./run.sh [client]" >&2; exit 2 ;;
esac
if [ "$mode" = client ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh client: no display (DISPLAY is not set); run it in a graphical session" >&2
  exit 1
fi

zel_install_missing
# Only what this script runs: the migration and the tools that make and name the sample;
# for the client, the client, its agent and its help.
targets=(zelzm340 zelreg zelsql zelzmsql zelwfstool catalogs)
[ "$mode" = client ] && targets+=(zeln6rtc zelpea zeln6help)
zel_build_targets build "${targets[@]}"

bin="$ZEL_ROOT/build/bin"
samples="$ZEL_ROOT/build/samples"
pristine="$samples/rt330"
stamp="$samples/rt330.made"
rows=${ZEL_SAMPLE_ROWS:-1000}
config='Software\Halvard\Orvane\3.2\Configuration'

# The stamp holds the row count and is newer than everything the sample is made from.
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$rows" ] ||
   [ -n "$(find "$ZEL_ROOT/platform/sql/mksample.sh" "$ZEL_ROOT/platform/sql/samples" \
           "$bin/zelsql" "$bin/zelzmsql" "$bin/zelwfs" -newer "$stamp" -print -quit)" ]; then
  rm -rf "$pristine" "$stamp"
  mkdir -p "$samples"
  "$ZEL_ROOT/platform/sql/mksample.sh" --level 330 --rows "$rows" --dir "$pristine" --bin "$bin"
  echo "$rows" >"$stamp"
fi

# copy_and_register DIR: a copy of the sample in DIR/rt330 and DIR/registry.reg naming it.
copy_and_register() {
  local dir=$1
  mkdir -p "$dir"
  cp -a "$pristine" "$dir/rt330"
  local registry="$dir/registry.reg"
  "$bin/zelreg" -f "$registry" set "$config" DefaultConfigurationID SAMPLE
  "$bin/zelreg" -f "$registry" set "$config\\SAMPLE" RTDatabase "$dir/rt330"
  "$bin/zelreg" -f "$registry" set "$config\\SAMPLE" RTDatabaseUserID OMBRA
  "$bin/zelreg" -f "$registry" set-password "$config\\SAMPLE" RTDatabasePassword ombra
}

migrate() {   # migrate DIR: zelzm340 -d -c on DIR's copy, its log in DIR
  echo "zelzm340 -d -c on a copy of $pristine (log: $1/zelzm340.log)"
  (cd "$1" && env -u ZEL_DEFAULT_CONFIGURATION -u ZEL_REGISTRY_ROOT \
     ZEL_REGISTRY_FILE="$1/registry.reg" "$bin/zelzm340" -d -c)
}

if [ "$mode" = migrate ]; then
  work="$samples/run"
  rm -rf "$work"
  copy_and_register "$work"
  status=0
  migrate "$work" || status=$?
  cat <<TXT

The migrated database: $work/rt330 (schema owner OMBRA, password ombra)
Its registry file:     $work/registry.reg
The log:               $work/zelzm340.log
Next, try:
  cd $work && ZEL_REGISTRY_FILE=$work/registry.reg $bin/zelzm340 -i
  ZELSQL_PASSWORD=ombra $bin/zelsql OMBRA@$work/rt330 -c 'SELECT * FROM OMBRA.SYSTEM_GROUP'
  ./run.sh client     (the runtime client on a migrated copy, as USER0, password orvane)
TXT
  exit "$status"
fi

client="$samples/client"
if [ ! -f "$client/migrated" ]; then
  rm -rf "$client"
  copy_and_register "$client"
  migrate "$client"
  touch "$client/migrated"
fi
echo "zeln6rtc on $client/rt330 as USER0 (the password is orvane)"
exec env -u ZEL_DEFAULT_CONFIGURATION -u ZEL_REGISTRY_ROOT ZEL_REGISTRY_FILE="$client/registry.reg" \
  "$bin/zeln6rtc" /U USER0
