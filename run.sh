#!/usr/bin/env bash
# Installs what is missing, builds, and migrates a sample runtime database to 3.4.0:
# a 3.3.0 sample is made once in build/samples/rt330 (again only when the programs or
# scripts that make it change), and every run migrates a fresh copy of it with
# zelzm340 -d -c over a registry file naming the copy. ZEL_SAMPLE_ROWS sets the size
# of the sample (default 1000 audit-trail rows).
set -euo pipefail
. "$(dirname "$0")/scripts/common.sh"
zel_install_missing
# Only what this script runs: the migration, the tools that make and name the sample.
zel_build_targets build zelzm340 zelreg zelsql zelzmsql catalogs

bin="$ZEL_ROOT/build/bin"
samples="$ZEL_ROOT/build/samples"
pristine="$samples/rt330"
stamp="$samples/rt330.made"
rows=${ZEL_SAMPLE_ROWS:-1000}

# The stamp holds the row count and is newer than everything the sample is made from.
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$rows" ] ||
   [ -n "$(find "$ZEL_ROOT/platform/sql/mksample.sh" "$ZEL_ROOT/platform/sql/samples" \
           "$bin/zelsql" "$bin/zelzmsql" -newer "$stamp" -print -quit)" ]; then
  rm -rf "$pristine" "$stamp"
  mkdir -p "$samples"
  "$ZEL_ROOT/platform/sql/mksample.sh" --level 330 --rows "$rows" --dir "$pristine" --bin "$bin"
  echo "$rows" >"$stamp"
fi

work="$samples/run"
rm -rf "$work"
mkdir -p "$work"
cp -a "$pristine" "$work/rt330"
registry="$work/registry.reg"
config='Software\Halvard\Orvane\3.2\Configuration'
"$bin/zelreg" -f "$registry" set "$config" DefaultConfigurationID SAMPLE
"$bin/zelreg" -f "$registry" set "$config\\SAMPLE" RTDatabase "$work/rt330"
"$bin/zelreg" -f "$registry" set "$config\\SAMPLE" RTDatabaseUserID OMBRA
"$bin/zelreg" -f "$registry" set-password "$config\\SAMPLE" RTDatabasePassword ombra

echo "zelzm340 -d -c on a copy of $pristine (log: $work/zelzm340.log)"
cd "$work"
status=0
env -u ZEL_DEFAULT_CONFIGURATION -u ZEL_REGISTRY_ROOT ZEL_REGISTRY_FILE="$registry" \
  "$bin/zelzm340" -d -c || status=$?

cat <<TXT

The migrated database: $work/rt330 (schema owner OMBRA, password ombra)
Its registry file:     $registry
The log:               $work/zelzm340.log
Next, try:
  cd $work && ZEL_REGISTRY_FILE=$registry $bin/zelzm340 -i
  ZELSQL_PASSWORD=ombra $bin/zelsql OMBRA@$work/rt330 -c 'SELECT * FROM OMBRA.SYSTEM_GROUP'
  ./run.sh client     (the runtime client on this database)
TXT
exit "$status"
