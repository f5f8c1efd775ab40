#!/usr/bin/env bash
# Start-up to the first window mapped: zirko-team against a bare Qt Widgets
# window (bench/startup/barewindow.cpp), each started by bench_mapwatch on a
# display of its own without a window manager and inside a D-Bus session as
# on a desktop; 10 paired runs after one warm-up each, median and ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh zirko-team bench_barewindow bench_mapwatch
runs=${RUNS:-10}
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display_number <&3 || true
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
export DISPLAY=":$display_number" HOME="$tmp/home"
mkdir -p "$HOME" "$tmp/config"
watch=(dbus-run-session -- build-bench/bench/bench_mapwatch)
zirko=(build-bench/zirko-team --config "$tmp/config")
bare=(build-bench/bench/bench_barewindow)
"${watch[@]}" "${zirko[@]}" >/dev/null
"${watch[@]}" "${bare[@]}" >/dev/null
z=() b=()
for ((i = 0; i < runs; i++)); do
  z+=("$("${watch[@]}" "${zirko[@]}")")
  b+=("$("${watch[@]}" "${bare[@]}")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
zm=$(median "${z[@]}") bm=$(median "${b[@]}")
echo "Start-up to the first window mapped, median of $runs runs"
echo "  zirko-team   ${zm} ms   (runs: ${z[*]})"
echo "  bare window  ${bm} ms   (runs: ${b[*]})"
awk -v z="$zm" -v b="$bm" 'BEGIN {printf "  ratio %.2fx (target <= 1.20)\n", z / b}'
