#!/usr/bin/env bash
# Installs what is missing, builds, starts Xvfb and runs every test.
# Extra arguments go to ctest (for example: ./test.sh -R settings).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
scripts/build.sh

# A display of our own, on the first free number, with a window manager.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -r 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display_number <&3 || true
cleanup() { kill "${wm_pid:-}" "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY=":$display_number"
openbox >/dev/null 2>&1 &
wm_pid=$!

jobs=$(nproc)
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
