#!/usr/bin/env bash
# Installs what is missing, builds, and runs zelzm340 on the sample runtime database.
set -euo pipefail
. "$(dirname "$0")/scripts/common.sh"
zel_install_missing
zel_build build
cd "$ZEL_ROOT/build/bin"
./zelzm340 -h
