#!/usr/bin/env bash
# The drawing window's save and copy, each against a plain tool on the same
# pixels in the same run (median of runs): renderedPixmap() plus the PNG
# write at quality 100 of an annotated 1920 x 1080 picture, against
# ImageMagick's convert from PPM to PNG; Ctrl+C until "xclip -o" has the PNG,
# against "xclip -i" of the same PNG and "xclip -o". On an Xvfb of its own.
# Run by hand: bench/drawing_save.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_drawing_save
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1200x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3; read -r display_number <&3
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
HOME="$tmp/home" DISPLAY=":$display_number" build-bench/bench/bench_drawing_save "${1:-10}"
