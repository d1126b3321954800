#!/usr/bin/env bash
# Every built manual page renders with man -l, and zelzm340's page agrees with its own
# -h text on the option letters and the exit codes.
#   manpages_test.sh BUILD_DIR
set -euo pipefail
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
export MANWIDTH=100 LANG=C.UTF-8

for page in "$build"/man/man*/*.[0-9]; do
  out=$(man -l "$page" 2>&1 >/dev/null) || fail "man -l $page"
  [ -z "$out" ] || fail "man -l $page warns: $out"
  name=$(basename "$page"); name=${name%.*}
  grep -q '^NAME' <<<"$(man -l "$page" 2>/dev/null)" || fail "$page has no NAME section"
done

# section TEXT TITLE: the lines of one section of a rendered page.
section() { awk -v t="$2" '/^[A-Z]/ { on = ($0 == t) ; next } on' <<<"$1"; }
page=$(man -l "$build/man/man1/zelzm340.1" 2>/dev/null | col -b)
help=$("$build/bin/zelzm340" -h 2>&1 || true)

page_options=$(section "$page" OPTIONS | grep -oE '^ {7}-[a-z]\b' | tr -d ' ' | sort -u)
help_options=$(grep -oE '^ +-[a-z]\b' <<<"$help" | tr -d ' ' | sort -u)
[ -n "$help_options" ] || fail "no options found in zelzm340 -h"
[ "$page_options" = "$help_options" ] ||
  fail "options differ: page [$(echo $page_options)] help [$(echo $help_options)]"

page_codes=$(section "$page" "EXIT STATUS" | grep -oE '^ {7}[0-9]+' | tr -d ' ' | sort -n)
help_codes=$(sed -n '/Exit codes:/,/^$/p' <<<"$help" | grep -oE '(^|[ ,:] ?)[0-9]+ [a-z]' |
             grep -oE '[0-9]+' | sort -n)
[ -n "$help_codes" ] || fail "no exit codes found in zelzm340 -h"
[ "$(echo $page_codes)" = "$(echo $help_codes)" ] ||
  fail "exit codes differ: page [$(echo $page_codes)] help [$(echo $help_codes)]"
echo "manual pages render; zelzm340's page and -h agree: options $(echo $help_options), exit codes $(echo $help_codes)"
