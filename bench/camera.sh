#!/usr/bin/env bash
# Frames delivered as QImages through the capture thread from
# testsrc=size=1280x720, unthrottled (bench/camera/bench_camera.cpp), against
# "ffmpeg -f lavfi -i testsrc=size=1280x720 -frames:v 300 -pix_fmt rgb24 -f
# null -", median of RUNS (10), optimised build in build-bench/; both are
# timed alike as whole processes (start-up and the libraries' loading
# included), the two taking turns:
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

# "<wall> <user> <system>" seconds of the command; its output goes to $tmp/out.
TIMEFORMAT='%R %U %S'
timed() { { time "$@" >"$tmp/out" 2>/dev/null; } 2>&1; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
our_fps=() our_cpu=() their_fps=() their_cpu=()
ours() {
  local times
  times=$(timed "$bin/bench_camera" "$tmp/config" 1280x720 $frames)
  grep -q "^frames $frames " "$tmp/out" || { echo "bench_camera: $(cat "$tmp/out")" >&2; exit 1; }
  our_fps+=("$(echo "$times" | awk -v n=$frames '{ print n / $1 }')")
  our_cpu+=("$(echo "$times" | awk -v n=$frames '{ print ($2 + $3) / n * 1000 }')")
}
theirs() {
  local times
  times=$(timed ffmpeg -v error -f lavfi -i testsrc=size=1280x720:rate=30 -frames:v $frames -pix_fmt rgb24 -f null -)
  their_fps+=("$(echo "$times" | awk -v n=$frames '{ print n / $1 }')")
  their_cpu+=("$(echo "$times" | awk -v n=$frames '{ print ($2 + $3) / n * 1000 }')")
}
for ((i = 0; i < runs; i++)); do
  if ((i % 2)); then theirs; ours; else ours; theirs; fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
of=$(printf '%s\n' "${our_fps[@]}" | median)
tf=$(printf '%s\n' "${their_fps[@]}" | median)
oc=$(printf '%s\n' "${our_cpu[@]}" | median)
tc=$(printf '%s\n' "${their_cpu[@]}" | median)
printf 'delivery: capture thread %.1f frames/s, ffmpeg %.1f frames/s, ratio %.2f (target >= 0.6)\n' \
  "$of" "$tf" "$(echo "$of $tf" | awk '{ print $1 / $2 }')"
printf 'cpu: capture thread %.2f ms/frame, ffmpeg %.2f ms/frame, ratio %.2f (target <= 1.5)\n' \
  "$oc" "$tc" "$(echo "$oc $tc" | awk '{ print $1 / $2 }')"
