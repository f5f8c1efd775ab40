#!/usr/bin/env bash
# Screensnap upload over TLS, median of RUNS (10) after one warm-up each: a
# noise picture whose quality-100 JPEG is about 5 MB, from the drawing
# window's upload request to the link on the clipboard, against convert to a
# JPEG of the same bytes (the quality of Snapshots/imageQuality, default 100)
# plus curl -F of the same fields to the same local sink
# (bench/upload/sink.py, answering with the link), the two taking turns.
# QUALITY=<0-100> stores another quality first.
# Usage: ZIRKO_JOBS=3 bench/screensnap_upload.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/own-display.sh
scripts/install-deps.sh bench
bench/build.sh bench_screensnap_upload
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -addext "basicConstraints=critical,CA:TRUE" \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null
own_display 1280x1024x24
exec 4< <(python3 bench/upload/sink.py "$tmp/cert.pem" "$tmp/key.pem" \
  '{"response": {"status": "S_OK", "shorturl": "https://s.test/bench"}}' & echo "$!")
read -r sink_pid <&4
read -r port <&4
trap 'kill "$sink_pid" "$xvfb_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
own_home "$tmp"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
build-bench/bench/bench_screensnap_upload "$port" "$tmp/cert.pem" "${RUNS:-10}" "$tmp"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
