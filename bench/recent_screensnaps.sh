#!/usr/bin/env bash
# The recent screensnaps window over an index of 10,000 entries (written by
# bench/recent/write_index.py): from "Recent Screensnaps..." to the window
# exposed with its table filled, against a bare QTableView over a
# QStandardItemModel of the same rows (aim: at most 1.5x); and one
# character typed into the quick search, against a QSortFilterProxyModel
# fixed-string filter on the same texts (aim: at most 1.5x).
# bench/recent/bench_recent.cpp does the work on a display of its own; each
# run gives the medians of ROUNDS (10) rounds, the script the median of
# RUNS (5) runs. Usage: bench/recent_screensnaps.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/own-display.sh
bench/build.sh bench_recent
runs=${RUNS:-5}
rounds=${ROUNDS:-10}
entries=${ENTRIES:-10000}
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
own_display 1280x1024x24
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
own_home "$tmp"
folder="$HOME/.zirko/cache/screensnaps/bench"
mkdir -p "$folder"
python3 -c 'import base64,sys; open(sys.argv[1],"wb").write(base64.b64decode(
"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC"))' \
  "$folder/1.png"
so=() sr=() ko=() kr=()
for _ in $(seq "$runs"); do
  # A fresh index each run: closing the window writes nothing, but keep
  # every run alike.
  python3 bench/recent/write_index.py "$folder/screensnaps.rc" "$entries" "$folder/1.png"
  build-bench/bench/bench_recent "$rounds" 2>"$tmp/trace.log" >"$tmp/out"
  read -r _ o r _ < <(grep '^show ' "$tmp/out")
  so+=("$o") sr+=("$r")
  read -r _ o r < <(grep '^key ' "$tmp/out")
  ko+=("$o") kr+=("$r")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
a=$(median "${so[@]}") b=$(median "${sr[@]}")
echo "Recent Screensnaps... until exposed with $entries rows, median of $rounds rounds, median of $runs runs"
echo "  recent screensnaps window   ${a} ms   (runs: ${so[*]})"
echo "  bare QTableView             ${b} ms   (runs: ${sr[*]})"
awk -v o="$a" -v r="$b" 'BEGIN {printf "  ratio %.2fx (aim: at most 1.5x)\n", o / r}'
a=$(median "${ko[@]}") b=$(median "${kr[@]}")
echo "One character typed into the quick search over $entries rows"
echo "  quick search                ${a} ms   (runs: ${ko[*]})"
echo "  QSortFilterProxyModel       ${b} ms   (runs: ${kr[*]})"
awk -v o="$a" -v r="$b" 'BEGIN {printf "  ratio %.2fx (aim: at most 1.5x)\n", o / r}'
