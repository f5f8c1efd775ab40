#!/usr/bin/env bash
# Start-up to the main window mapped, and the resident memory 5 s later:
# zirko-team against a bare Qt Widgets window (bench/startup/barewindow.cpp),
# each started by bench_mapwatch on a display of its own without a window
# manager and inside a D-Bus session as on a desktop. Without a tray the
# program first shows its small desktop icon: windows under 100 pixels are
# passed over. RUNS paired runs (10) after one warm-up each, medians and
# ratios, the load average beside them. Memory counts every process of the
# program's group (the crash supervisor included); the CPU time both used
# until the map is given too, steadier on a busy machine. The bare window sets up
# no OpenGL for its windows, as the client does for itself. Aims: time and
# memory within 1.5x. Two more references show the floors under the client's
# figure, each against the bare window: the bare window with a line of text
# (fonts set up), and that after loading the client's module with every
# library it needs (none of its code run).
# Usage: ZIRKO_JOBS=3 bench/startup.sh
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
watch=(dbus-run-session -- build-bench/bench/bench_mapwatch --rss-after 5 --min-size 100)
zirko=(build-bench/zirko-team --config "$tmp/config")
bare=(build-bench/bench/bench_barewindow)
text=(build-bench/bench/bench_barewindow --text)
libs=(build-bench/bench/bench_barewindow --text --load build-bench/zirko-team-app.so)
"${watch[@]}" "${zirko[@]}" >/dev/null
"${watch[@]}" "${bare[@]}" >/dev/null
"${watch[@]}" "${libs[@]}" >/dev/null
# Only mapwatch's figures: a key daemon the session starts may print too.
figures() { "${watch[@]}" "$@" | grep -E '^[0-9.]+ [0-9]+ [0-9.]+$' | tail -n 1; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
zt=() zm=() zc=() bt=() bm=() bc=() tt=() tm=() lt=() lm=()
ours() { read -r t m c < <(figures "${zirko[@]}"); zt+=("$t") zm+=("$m") zc+=("$c"); }
theirs() { read -r t m c < <(figures "${bare[@]}"); bt+=("$t") bm+=("$m") bc+=("$c"); }
floors() {
  read -r t m _ < <(figures "${text[@]}"); tt+=("$t") tm+=("$m")
  read -r t m _ < <(figures "${libs[@]}"); lt+=("$t") lm+=("$m")
}
for ((i = 0; i < runs; i++)); do
  if ((i % 2)); then theirs; ours; else ours; theirs; fi
  floors
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
zT=$(median "${zt[@]}") bT=$(median "${bt[@]}") zM=$(median "${zm[@]}") bM=$(median "${bm[@]}")
zC=$(median "${zc[@]}") bC=$(median "${bc[@]}")
tT=$(median "${tt[@]}") tM=$(median "${tm[@]}") lT=$(median "${lt[@]}") lM=$(median "${lm[@]}")
echo "Start-up to the main window mapped, median of $runs runs"
echo "  zirko-team   ${zT} ms   (runs: ${zt[*]})"
echo "  bare window  ${bT} ms   (runs: ${bt[*]})"
awk -v z="$zT" -v b="$bT" 'BEGIN {printf "  ratio %.2fx (aim <= 1.50)\n", z / b}'
echo "CPU time of every thread until the map, median"
echo "  zirko-team   ${zC} ms   (runs: ${zc[*]})"
echo "  bare window  ${bC} ms   (runs: ${bc[*]})"
awk -v z="$zC" -v b="$bC" 'BEGIN {printf "  ratio %.2fx\n", z / b}'
echo "Resident memory 5 s after the map, median"
echo "  zirko-team   ${zM} KiB"
echo "  bare window  ${bM} KiB"
awk -v z="$zM" -v b="$bM" 'BEGIN {printf "  ratio %.2fx (aim <= 1.50)\n", z / b}'
echo "Floors, median (time ms, memory KiB, each against the bare window)"
awk -v t="$tT" -v m="$tM" -v bt="$bT" -v bm="$bM" \
  'BEGIN {printf "  bare window with a line of text          %8.2f ms %.2fx  %6d KiB %.2fx\n", t, t / bt, m, m / bm}'
awk -v t="$lT" -v m="$lM" -v bt="$bT" -v bm="$bM" \
  'BEGIN {printf "  the same after loading the client module %8.2f ms %.2fx  %6d KiB %.2fx\n", t, t / bt, m, m / bm}'
echo "load average: $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
