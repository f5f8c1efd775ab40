#!/usr/bin/env bash
# The import of 10,000 older conversation files of 200 partners into an
# empty history, against cp -r of the same tree; median of 10 runs, turn
# about, warm cache (target <= 2x).
# Run by hand: ZIRKO_JOBS=3 bench/history_import.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_history_search
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config"
python3 bench/history/make_search_tree.py older "$tmp/older" 10000 200
HOME="$tmp/home" TMPDIR="$tmp" TZ=UTC QT_QPA_PLATFORM=offscreen \
  build-bench/bench/bench_history_search "$tmp/config" import "$tmp/older"
