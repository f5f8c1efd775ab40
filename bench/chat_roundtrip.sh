#!/usr/bin/env bash
# Team members' messages to the signed-in program until the last one's record
# is in the history file, against the same messages to a second slixmpp
# client through the same prosody until received: 1,000 from one member, then
# 1,000 spread over 50 open conversations; each at most 1.5x. The program
# is the optimised build in build-bench/ on a display of the bench's own (Xvfb
# and openbox, as the program tests have).
# Run by hand: bench/chat_roundtrip.sh [RUNS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh zirko-team bench_chat_roundtrip
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
. bench/support/own-display.sh
own_home "$tmp"
build-bench/bench/bench_chat_roundtrip "${1:-5}"
