#!/usr/bin/env bash
# Installs what is missing, builds and starts the client on the current display.
# "--demo" first: the client signed in to a demo team on this machine
# (tests/support/demo/zirkodemo.cpp); "--keep" keeps its folder with the logs,
# the other arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = --demo ]; then
  shift
  scripts/install-deps.sh demo
  # The client and the demo's launcher of the peers; no tests.
  scripts/build.sh zirko-team zirko-demo
  exec build/zirko-demo build/zirko-team "$@"
fi
scripts/install-deps.sh run
# The client alone: the launcher and its module, no tests.
scripts/build.sh zirko-team
exec build/zirko-team "$@"
