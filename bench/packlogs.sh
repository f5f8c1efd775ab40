#!/usr/bin/env bash
# Packing 3 x 10 MB logs with the log compressor (default archiver and flags)
# against tar -cjf of the same files run directly; median of 10 runs each
# (a run count may be given).
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_packlogs
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
HOME="$tmp" build-bench/bench/bench_packlogs "${1:-10}"
