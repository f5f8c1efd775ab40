#!/usr/bin/env bash
# The preferences dialog: from the Preferences action's work to the dialog
# mapped, against a plain QDialog with a tree, a stack of fourteen pages of
# the real pages' widget counts and a button box (aim: at most 1.5x); and
# Apply with every page storing, against one QSettings write and sync of the
# same keys (aim: at most 3x). bench/preferences/bench_preferences.cpp does
# the work on a display of its own without a window manager; each run gives
# the medians of ROUNDS (10) rounds, the script the median of RUNS (5) runs.
# Usage: bench/preferences.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/own-display.sh
bench/build.sh bench_preferences
runs=${RUNS:-5}
rounds=${ROUNDS:-10}
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
own_display 1280x1024x24
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
own_home "$tmp"
so=() sr=() ao=() ar=()
keys=0
for _ in $(seq "$runs"); do
  # The trace lines go to a file, as the program's go to its log.
  build-bench/bench/bench_preferences "$rounds" 2>"$tmp/trace.log" >"$tmp/out"
  read -r _ o r < <(grep '^show ' "$tmp/out")
  so+=("$o") sr+=("$r")
  read -r _ o r _ keys < <(grep '^apply ' "$tmp/out")
  ao+=("$o") ar+=("$r")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
a=$(median "${so[@]}") b=$(median "${sr[@]}")
echo "Preferences shown until mapped, median of $rounds rounds, median of $runs runs"
echo "  preferences dialog   ${a} ms   (runs: ${so[*]})"
echo "  plain dialog         ${b} ms   (runs: ${sr[*]})"
awk -v o="$a" -v r="$b" 'BEGIN {printf "  ratio %.2fx (aim: at most 1.5x)\n", o / r}'
a=$(median "${ao[@]}") b=$(median "${ar[@]}")
echo "Apply with every page storing ($keys keys), median of $rounds rounds, median of $runs runs"
echo "  Apply                ${a} ms   (runs: ${ao[*]})"
echo "  one QSettings sync   ${b} ms   (runs: ${ar[*]})"
awk -v o="$a" -v r="$b" 'BEGIN {printf "  ratio %.2fx (aim: at most 3x)\n", o / r}'
