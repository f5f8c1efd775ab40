#!/usr/bin/env bash
# Time from an XTest key press (Ctrl and Alt held) to the hotkey action's
# triggered(), against a bare Xlib client that grabs the same combination and
# reads its KeyPress (bench/hotkey/bare_grab.c); both on one display of their
# own, median of 200 presses each, the pair run several times. Needs
# libxtst-dev (scripts/install-deps.sh bench).
# Usage: bench/hotkey.sh [runs] [presses]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/own-display.sh
bench/build.sh bench_hotkey bench_hotkey_bare
runs=${1:-9}
presses=${2:-200}
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
own_display 1280x1024x24
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
own_home "$tmp"
ours=() toolkit=() bare=()
for _ in $(seq "$runs"); do
  # The trace lines go to a file, as the program's go to its log.
  read -r o t < <(build-bench/bench/bench_hotkey "$presses" 2>"$tmp/trace.log")
  ours+=("$o") toolkit+=("$t")
  bare+=("$(build-bench/bench/bench_hotkey_bare "$presses")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
o=$(median "${ours[@]}")
t=$(median "${toolkit[@]}")
b=$(median "${bare[@]}")
echo "XTest press to triggered(), median of $presses presses, median of $runs runs"
echo "  hotkey action   ${o} us   (runs: ${ours[*]})"
echo "    of which the toolkit's hand-over to the GUI thread: ${t} us"
echo "  bare XGrabKey   ${b} us   (runs: ${bare[*]})"
awk -v o="$o" -v b="$b" 'BEGIN {printf "  ratio %.2fx (aim: at most 2x)\n", o / b}'
