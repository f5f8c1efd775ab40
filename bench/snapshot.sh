#!/usr/bin/env bash
# The snapshot's grab and JPEG encoding on a 1920x1080 desktop against
# XShmGetImage + TurboJPEG (bench/snapshot/reference.c), same screen, same
# quality; median of RUNS (15) after one warm-up each.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/own-display.sh
scripts/install-deps.sh bench
bench/build.sh bench_snapshot bench_snapshot_reference
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
own_display 1920x1080x24
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
mkdir -p "$HOME"
build-bench/bench/bench_snapshot "${RUNS:-15}" "$PWD/build-bench/bench/bench_snapshot_reference"
