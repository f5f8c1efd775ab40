#!/usr/bin/env bash
# Installs what is missing, builds and starts the client on the current display.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
# The client alone: the launcher and its module, no tests.
scripts/build.sh zirko-team
exec build/zirko-team "$@"
