#!/usr/bin/env bash
# The Debian package as an administrator meets it: cpack makes it, its listing holds the
# programs, catalogs, manual pages, the conffile (and, with the client, its help and
# desktop entry); unpacked into a scratch root, the installed programs find their own
# catalogs, make a sample and migrate it; lintian reports no error.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$scratch"/pkg/*.deb)

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
wanted=(./usr/bin/zelzm340 ./usr/bin/zelreg ./usr/bin/zelsql ./usr/bin/zelcodepage
        ./usr/bin/mksample ./usr/share/orvane/zelbrenu.cat ./usr/share/orvane/sql/mksample.sh
        ./usr/share/man/man1/zelzm340.1.gz ./usr/share/man/man1/zelreg.1.gz
        ./usr/share/man/man1/zelsql.1.gz ./usr/share/man/man1/zelcodepage.1.gz
        ./usr/share/man/man1/mksample.1.gz ./etc/orvane/registry.reg ./var/lib/orvane/db/)
if [ -x "$build/bin/zeln6rtc" ]; then
  wanted+=(./usr/bin/zeln6rtc ./usr/bin/zelpea ./usr/lib/orvane/libzelkernn.so
           ./usr/share/orvane/zeln6enu.cat ./usr/share/orvane/zeln6enu.qhc
           ./usr/share/man/man1/zeln6rtc.1.gz ./usr/share/applications/zeln6rtc.desktop
           ./usr/share/icons/hicolor/scalable/apps/zeln6rtc.svg)
fi
if [ -x "$build/bin/zelwfs" ]; then
  wanted+=(./usr/bin/zelwfs ./usr/share/man/man1/zelwfs.1.gz)
fi
for want in "${wanted[@]}"; do
  grep -qxF "$want" <<<"$listing" || fail "the package lacks $want"
done
grep -qx /etc/orvane/registry.reg <<<"$(dpkg-deb -I "$deb" conffiles)" || fail "registry.reg is no conffile"
grep -q 'libicu' <<<"$(dpkg-deb -f "$deb" Depends)" || fail "Depends was not computed from the libraries"

root="$scratch/root"
dpkg -x "$deb" "$root"
if [ -x "$root/usr/bin/zeln6rtc" ]; then
  # The client's private library is found through its run path, wherever the root is.
  # Taken whole first: grep -q would close the pipe early, and pipefail count ldd's SIGPIPE.
  libraries=$(ldd "$root/usr/bin/zeln6rtc")
  grep -qF "libzelkernn.so => $root/usr/bin/../lib/orvane/libzelkernn.so" <<<"$libraries" ||
    { echo "$libraries"; fail "the installed zeln6rtc does not find libzelkernn"; }
fi
work="$scratch/work"
mkdir -p "$work"
cd "$work"
# Nothing of the build tree is reachable from here: no NLSPATH, no catalogs around.
run() { env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$work" LANG=C.UTF-8 \
          ZEL_REGISTRY_FILE="$work/registry.reg" "$@"; }
run zelzm340 -h >out.txt 2>&1 || fail "installed zelzm340 -h: exit $?"
grep -q 'Usage: zelzm340' out.txt || { cat out.txt; fail "zelzm340 -h found no catalog"; }

run mksample --level 330 --rows 20 --dir "$work/rt330" >mksample.txt 2>&1 ||
  { cat mksample.txt; fail "installed mksample"; }
config='Software\Halvard\Orvane\3.2\Configuration'
run zelreg set "$config" DefaultConfigurationID RT
run zelreg set "$config\\RT" RTDatabase "$work/rt330"
run zelreg set "$config\\RT" RTDatabaseUserID OMBRA
run zelreg set-password "$config\\RT" RTDatabasePassword ombra
run zelzm340 -d -c >migrate.txt 2>&1 || { cat migrate.txt; fail "installed zelzm340 -d -c"; }
grep -q 'ZEL30400I' migrate.txt || { cat migrate.txt; fail "no 3.4.0 after the migration"; }

if command -v lintian >/dev/null; then
  lintian "$deb" >lintian.txt 2>&1 || true
  cat lintian.txt
  if grep -q '^E:' lintian.txt; then fail "lintian reports errors"; fi
fi
echo "package test passed"
