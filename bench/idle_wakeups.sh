#!/usr/bin/env bash
# Wake-ups per second of the idle client, two cases, each against a bare
# reference measured in the same run:
# - at rest, not signed in: zirko-team on its main window (openbox on a
#   display of its own, so the window is mapped and has the focus), against
#   a bare Qt Widgets window (bench/startup/barewindow.cpp); RUNS paired runs
#   (10), each process left SETTLE seconds (12) to start, then counted over
#   SECONDS; every thread of the program's processes (the crash supervisor
#   included) is counted by its voluntary context switches.
# - tracking on: the tracker with its watchers, against a bare event loop in
#   the same process (bench/idle/bench_idle_wakeups.cpp).
# Usage: bench/idle_wakeups.sh [seconds]   (RUNS=, SETTLE=, CORES= to change)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/own-display.sh
bench/build.sh bench_idle_wakeups zirko-team bench_barewindow
seconds=${1:-15}
runs=${RUNS:-10}
settle=${SETTLE:-12}
cores=${CORES:-2,3}
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
own_display 1280x1024x24
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
own_home "$tmp"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# Voluntary context switches of every thread of the process and its children.
switches() {
  local total=0 pid task value
  for pid in "$1" $(pgrep -P "$1" || true); do
    for task in /proc/"$pid"/task/*; do
      value=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null || true)
      total=$((total + ${value:-0}))
    done
  done
  echo "$total"
}
# Wake-ups per second of a program started on the display, after it settled.
at_rest() {
  taskset -c "$cores" "$@" >/dev/null 2>&1 &
  local pid=$! before after
  sleep "$settle"
  before=$(switches "$pid")
  sleep "$seconds"
  after=$(switches "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$before" -v b="$after" -v s="$seconds" 'BEGIN {printf "%.2f\n", (b - a) / s}'
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

export -f switches at_rest
export seconds settle cores
zs=() bs=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$tmp/config" "$HOME"/.zirko "$HOME"/.config
  mkdir -p "$tmp/config"
  zs+=("$(dbus-run-session -- bash -c 'at_rest build-bench/zirko-team --config "$0"' "$tmp/config" 2>/dev/null)")
  bs+=("$(dbus-run-session -- bash -c 'at_rest build-bench/bench/bench_barewindow' 2>/dev/null)")
done
z=$(median "${zs[@]}") b=$(median "${bs[@]}")
echo "Wake-ups per second at rest, not signed in, median of $runs paired runs of ${seconds} s"
echo "  zirko-team on its main window  $z   (runs: ${zs[*]})"
echo "  bare Qt window                 $b   (runs: ${bs[*]})"
awk -v z="$z" -v b="$b" 'BEGIN {if (b > 0) printf "  ratio %.2fx (aim <= 2)\n", z / b; else printf "  difference %.2f/s (the bare window did not wake)\n", z - b}'

rm -rf "$HOME"/.zirko "$HOME"/.config
dbus-run-session -- taskset -c "$cores" build-bench/bench/bench_idle_wakeups "$seconds"
