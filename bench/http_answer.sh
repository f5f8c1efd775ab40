#!/usr/bin/env bash
# CPU per MB of the web-API client reading an answer with Content-Length and
# a JSON answer without one, against a raw socket read of the same bytes from
# the same local server. Run by hand: ZIRKO_JOBS=3 bench/http_answer.sh [MB] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
cmake --build build --target bench_http_answer -j "${ZIRKO_JOBS:-$(nproc)}" >/dev/null
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
HOME="$tmp/home" QT_QPA_PLATFORM=offscreen build/bench/bench_http_answer "${1:-32}" "${2:-5}"
