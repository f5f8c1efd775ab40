#!/usr/bin/env bash
# The pixelize filter and the crop tool on a 3840 x 2160 picture, each against
# plain Qt on the same data in the same run (median of runs): pixelize
# against QImage::scaled down (smooth) and up (fast); crop, undo and redo
# each against one QImage::copy of the picture plus one QPainter draw of the
# scene's items; the peak memory of crop, undo and redo in pictures.
# Run by hand: bench/pixelize.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_pixelize
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
HOME="$tmp/home" QT_QPA_PLATFORM=offscreen build-bench/bench/bench_pixelize "${1:-10}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
