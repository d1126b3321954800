#!/bin/sh
# page.sh SCDOC SOURCE OUT: the roff page OUT and its gzip copy OUT.gz.
set -e
"$1" < "$2" > "$3.tmp"
mv "$3.tmp" "$3"
sh "$(dirname "$0")/../cmake/gzip.sh" "$3" "$3.gz"
