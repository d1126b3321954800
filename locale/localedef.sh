#!/bin/sh
# localedef INPUT CHARMAP DIR: localedef exits 1 on mere warnings; the generated file is what counts.
localedef -i "$1" -f "$2" "$3" >/dev/null 2>&1
test -f "$3/LC_CTYPE"
