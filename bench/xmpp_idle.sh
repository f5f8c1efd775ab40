#!/usr/bin/env bash
# The chat client at rest and through a server outage (prosody on loopback):
# the context switches of its "xmpp" thread over IDLE idle minutes (figure:
# at most 2 a minute), then the reconnection attempts during an OUTAGE-minute
# stop of prosody (figure: at most 25 in 10 minutes, never more than 512 s
# without one). Run by hand: bench/xmpp_idle.sh [IDLE=5] [OUTAGE=10]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
cmake --build build --target bench_xmpp_idle -j "${ZIRKO_JOBS:-$(nproc)}" >/dev/null
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
HOME="$tmp/home" QT_QPA_PLATFORM=offscreen build/bench/bench_xmpp_idle "${1:-5}" "${2:-10}"
