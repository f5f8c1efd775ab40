#!/usr/bin/env bash
# Frames delivered as QImages through the capture thread from
# testsrc=size=1280x720, unthrottled (bench/camera/bench_camera.cpp), against
# "ffmpeg -f lavfi -i testsrc=size=1280x720 -frames:v 300 -pix_fmt rgb24 -f
# null -", median of RUNS (10), optimised build in build-bench/:
# - frames per second (targets: at least 0.6 of ffmpeg's);
# - CPU seconds per frame, user and system of the whole process (target: at
#   most 1.5 of ffmpeg's).
# Run by hand: ZIRKO_JOBS=3 bench/camera.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_camera
runs=${RUNS:-10}
frames=300
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
mkdir -p "$HOME" "$tmp/config"
bin=build-bench/bench

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

our_fps=() our_cpu=() their_fps=() their_cpu=()
for ((i = 0; i < runs; i++)); do
  line=$("$bin/bench_camera" "$tmp/config" 1280x720 $frames 2>/dev/null)
  our_fps+=("$(echo "$line" | awk '{ print $2 / $4 }')")
  our_cpu+=("$(echo "$line" | awk '{ print $6 / $2 * 1000 }')")
  TIMEFORMAT='%R %U %S'
  times=$( { time ffmpeg -v error -f lavfi -i testsrc=size=1280x720:rate=30 -frames:v $frames -pix_fmt rgb24 \
    -f null - ; } 2>&1)
  their_fps+=("$(echo "$times" | awk -v n=$frames '{ print n / $1 }')")
  their_cpu+=("$(echo "$times" | awk -v n=$frames '{ print ($2 + $3) / n * 1000 }')")
done
of=$(printf '%s\n' "${our_fps[@]}" | median)
tf=$(printf '%s\n' "${their_fps[@]}" | median)
oc=$(printf '%s\n' "${our_cpu[@]}" | median)
tc=$(printf '%s\n' "${their_cpu[@]}" | median)
printf 'delivery: capture thread %.1f frames/s, ffmpeg %.1f frames/s, ratio %.2f (target >= 0.6)\n' \
  "$of" "$tf" "$(echo "$of $tf" | awk '{ print $1 / $2 }')"
printf 'cpu: capture thread %.2f ms/frame, ffmpeg %.2f ms/frame, ratio %.2f (target <= 1.5)\n' \
  "$oc" "$tc" "$(echo "$oc $tc" | awk '{ print $1 / $2 }')"
