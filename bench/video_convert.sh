#!/usr/bin/env bash
# Two figures of the video libraries, median of RUNS (10) each, optimised
# build in build-bench/:
# - 300 YUV420P pictures of 1280x720 turned into RGB888 QImages through
#   CAvFrame and CVideoConverter (bench/video/bench_video_convert.cpp), against
#   "ffmpeg -f rawvideo -pix_fmt yuv420p -s 1280x720 -i same.yuv -pix_fmt rgb24
#   -f null -" on the same file; frames per second of each whole process,
#   both timed from outside alike (start-up included), and the ratio
#   (target: at least 0.8).
# - The first CFFMpeg::instance() (bench/video/bench_ffmpeg_loader.cpp)
#   against a bare C program doing the five dlopen calls
#   (bench/video/dlopen_reference.c); ratio of the times (target: at most 1.3).
# Run by hand: ZIRKO_JOBS=3 bench/video_convert.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_video_convert bench_ffmpeg_loader bench_dlopen_reference
runs=${RUNS:-10}
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
mkdir -p "$HOME" "$tmp/config"
bin=build-bench/bench

ffmpeg -v error -f lavfi -i testsrc=size=1280x720:rate=30 -frames:v 300 -pix_fmt yuv420p -f rawvideo "$tmp/same.yuv"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
ours=() theirs=()
# Frames per second of a command, both sides timed by the same clock.
fps() { awk -v s="$1" -v e="$2" 'BEGIN { print 300 / (e - s) }'; }
convert_ours() {
  local start line end
  start=$(now)
  line=$("$bin/bench_video_convert" "$tmp/same.yuv" 1280 720)
  end=$(now)
  [ "$(echo "$line" | awk '{ print $2 }')" = 300 ] || { echo "bench_video_convert: $line" >&2; exit 1; }
  ours+=("$(fps "$start" "$end")")
}
convert_theirs() {
  local start end
  start=$(now)
  ffmpeg -v error -f rawvideo -pix_fmt yuv420p -s 1280x720 -i "$tmp/same.yuv" -pix_fmt rgb24 -f null -
  end=$(now)
  theirs+=("$(fps "$start" "$end")")
}
for ((i = 0; i < runs; i++)); do
  if ((i % 2)); then convert_theirs; convert_ours; else convert_ours; convert_theirs; fi
done
our_fps=$(printf '%s\n' "${ours[@]}" | median)
their_fps=$(printf '%s\n' "${theirs[@]}" | median)
printf 'conversion: CVideoConverter %.1f frames/s, ffmpeg %.1f frames/s, ratio %.2f (target >= 0.8)\n' \
  "$our_fps" "$their_fps" "$(echo "$our_fps $their_fps" | awk '{ print $1 / $2 }')"

ours=() theirs=()
for ((i = 0; i < runs; i++)); do
  ours+=("$("$bin/bench_ffmpeg_loader" "$tmp/config" | awk '{ print $1 }')")
  theirs+=("$("$bin/bench_dlopen_reference")")
done
our_ms=$(printf '%s\n' "${ours[@]}" | median)
their_ms=$(printf '%s\n' "${theirs[@]}" | median)
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'loader: first CFFMpeg::instance() %.2f ms, five dlopen calls %.2f ms, ratio %.2f (target <= 1.3)\n' \
  "$our_ms" "$their_ms" "$(echo "$our_ms $their_ms" | awk '{ print $1 / $2 }')"
