#!/usr/bin/env bash
# The chat stream's read path on (a) 10,000 small messages in 1 KiB reads,
# (b) a 512 KiB message in 512-byte reads and (c) the same in one read,
# against QDomDocument::setContent of the same bytes. Figures: (b) per byte
# at most twice (c); (a) at least 10 MB/s. Run by hand: bench/xmpp_read.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_xmpp_read
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_xmpp_read "${1:-7}"
