#!/usr/bin/env bash
# Wake-ups per second of the idle client with tracking on, against a bare
# event loop in the same process (bench/idle/bench_idle_wakeups.cpp), on a
# display and a session bus of their own. Usage: bench/idle_wakeups.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/own-display.sh
bench/build.sh bench_idle_wakeups
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
own_display 1280x1024x24
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
mkdir -p "$HOME"
dbus-run-session -- build-bench/bench/bench_idle_wakeups "${1:-30}"
