#!/usr/bin/env bash
# The roster with 2,000 members in 20 teams: roster result to tree, one
# presence from every member with the re-sort, one search keystroke; each
# against a plain QStandardItemModel + QSortFilterProxyModel over the same
# rows in the same run. Run by hand: bench/roster_2000.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_roster
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
HOME="$tmp/home" QT_QPA_PLATFORM=offscreen build-bench/bench/bench_roster "${1:-5}"
