#!/usr/bin/env bash
# The largest pictures the roster's bound accepts (4096 x 4096 JPEGs:
# baseline, progressive, and progressive with as many scans as allowed),
# decoded by CPictureReader at the roster's shown size, each against a bare
# QImageReader decoding the same bytes to the same size in the same run;
# the time to refuse a JPEG of thousands of scans, and a PNG declaring
# 1000000 x 1000000 whose 4 MiB of pixel data inflate to 4 GiB; and through
# every reader of pictures from outside, a PNG whose header comes again, a
# PNG with compressed text and a 1 x 1 GIF of 4 MiB of codes. Median of runs.
# Run by hand: bench/picture.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_picture
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
HOME="$tmp/home" QT_QPA_PLATFORM=offscreen build-bench/bench/bench_picture "${1:-5}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
