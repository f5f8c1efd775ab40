#!/usr/bin/env bash
# The search in all history over 10,000 conversation files of 200 partners
# (a word in 1 % of them), until finished(), against
# LC_ALL=C grep -rlFa for the word's UTF-16BE bytes over the same tree, with
# the same file list; median of 10 runs, turn about, warm cache (target <= 1.5x).
# Run by hand: ZIRKO_JOBS=3 bench/history_search.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_history_search
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config"
python3 bench/history/make_search_tree.py stored "$tmp/tree" 10000 200 > "$tmp/expected"
HOME="$tmp/home" TMPDIR="$tmp" TZ=UTC QT_QPA_PLATFORM=offscreen \
  build-bench/bench/bench_history_search "$tmp/config" search "$tmp/tree" "$tmp/expected"
