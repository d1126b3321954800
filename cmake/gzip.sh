#!/bin/sh
# gzip.sh IN OUT: OUT is IN compressed reproducibly (no name, no time stamp in the header).
set -e
gzip -9nc "$1" > "$2.tmp"
mv "$2.tmp" "$2"
