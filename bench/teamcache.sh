#!/usr/bin/env bash
# Teams-and-tasks cache timings: a cache file of 50 users, one of them with
# 5000 contracts and 40 task lists of 500 tasks. Prints, for each operation,
# the median over several runs, the same work done with a bare QSettings on
# the same file, and their ratio. Run by hand: ZIRKO_JOBS=3 bench/teamcache.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
cmake --build build --target bench_teamcache -j "${ZIRKO_JOBS:-$(nproc)}" >/dev/null
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config"
HOME="$tmp/home" QT_QPA_PLATFORM=offscreen build/bench/bench_teamcache "$tmp/config" "${1:-5}"
