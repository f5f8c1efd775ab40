#!/usr/bin/env bash
# The drawing canvas, two figures, each against plain Qt graphics on the same
# data in the same run (median of runs): a 2,000-point pen stroke through the
# canvas view's mouse handlers plus renderedPixmap() of 1920 x 1080, against
# a QGraphicsPathItem in a plain QGraphicsScene; a repaint at 400 % of a
# canvas with 200 drawn items, against a plain view over plain items.
# Run by hand: bench/drawing_canvas.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_canvas
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
HOME="$tmp/home" QT_QPA_PLATFORM=offscreen build-bench/bench/bench_canvas "${1:-10}"
