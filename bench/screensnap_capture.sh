#!/usr/bin/env bash
# Screensnap capture on a 1920x1200 Xvfb desktop, median of RUNS (10) after
# one warm-up each: the grab slot to the drawing window mapped against
# "import -window root" of the same display to an uncompressed PPM file and
# against a bare Qt grab shown in a window of the same size, and adding a
# recent screensnap (PNG copy and index) against convert of the same picture
# to PNG.
# Usage: ZIRKO_JOBS=3 bench/screensnap_capture.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/own-display.sh
scripts/install-deps.sh bench
bench/build.sh bench_screensnap_capture
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
own_display 1920x1200x24
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
mkdir -p "$HOME"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
build-bench/bench/bench_screensnap_capture "${RUNS:-10}" "$tmp"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
