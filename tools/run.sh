#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on its default
# account set (in ~/.local/share/qinghe unless --home or QINGHE_HOME says
# otherwise). Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
exec "${QINGHE_BUILD_DIR:-build}/src/app/qinghe" "$@"
