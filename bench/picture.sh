#!/usr/bin/env bash
# The picture check against the bare decoder, in three figures:
# 1. Crafted shapes: the largest pictures the roster's bound accepts (4096 x
#    4096 JPEGs: baseline, progressive, and progressive with as many scans as
#    allowed), decoded by CPictureReader at the roster's shown size, each
#    against a bare QImageReader decoding the same bytes to the same size in
#    the same run; the time to refuse a JPEG of thousands of scans, and a PNG
#    declaring 1000000 x 1000000 whose 4 MiB of pixel data inflate to 4 GiB;
#    and through every reader of pictures from outside, a PNG whose header
#    comes again, a PNG with compressed text and a 1 x 1 GIF of 4 MiB of
#    codes. Median of runs.
# 2. Real pictures: a few thousand, unpacked from Debian packages (icons,
#    documentation, games) into a temporary folder, none committed, through
#    the portrait reader against the bare decoder, in all, least of three
#    passes.
# 3. The decode budget: the slowest valid pictures within each reader's
#    bound, read in the sanitized build pinned to two cores kept busy by two
#    other processes, each read's CPU time against the budget (at least three
#    times the slowest).
# Run by hand: bench/picture.sh [runs]; bench/picture.sh --corpus-only;
# bench/picture.sh --budget-only
set -euo pipefail
cd "$(dirname "$0")/.."
what=all
case "${1:-}" in --corpus-only) what=corpus; shift ;; --budget-only) what=budget; shift ;; esac
bench/build.sh bench_picture
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; busy=(); }
trap 'stop_busy; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
export HOME="$tmp/home" QT_QPA_PLATFORM=offscreen
if [ $what = all ]; then build-bench/bench/bench_picture "${1:-5}"; fi

if [ $what != budget ]; then
  # Pictures of every kind from packages: icon themes, a paint program's
  # brushes and patterns, games' sprites and backgrounds, screensavers.
  packages=(tango-icon-theme gnome-icon-theme gimp-data pingus-data lbreakout2-data
    frozen-bubble-data xscreensaver-data freeciv-data)
  mkdir -p "$tmp/debs" "$tmp/corpus"
  (cd "$tmp/debs" && apt-get download "${packages[@]}" >/dev/null 2>&1)
  for deb in "$tmp/debs"/*.deb; do dpkg-deb -x "$deb" "$tmp/corpus/$(basename "$deb" .deb)"; done
  build-bench/bench/bench_picture --corpus "$tmp/corpus" 3
fi

if [ $what != corpus ]; then
  scripts/build.sh --sanitize bench_picture >/dev/null
  export ASAN_OPTIONS=detect_leaks=0
  for core in 0 1; do taskset -c $core sh -c 'while :; do :; done' & busy+=($!); done
  status=0
  taskset -c 0,1 build-sanitize/bench/bench_picture --slowest || status=$?
  stop_busy
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "${status:-0}"
