#!/usr/bin/env bash
# A multipart POST of a 5 MiB file over TLS: the request road against curl -F
# of the same file to the same local TLS sink (bench/upload/sink.py), curl
# timed by its own clock; then one upload of a 64 MiB file part (the size
# bound) for its memory. The bench and curl run on the same cores (CORES,
# default 2,3), the sink on others (SINK_CORES, default 4,5).
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_upload
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -addext "basicConstraints=critical,CA:TRUE" \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null
head -c $((5 * 1024 * 1024)) /dev/urandom > "$tmp/attachment.bin"
head -c $((64 * 1024 * 1024)) /dev/urandom > "$tmp/large.bin"
exec 3< <(taskset -c "${SINK_CORES:-4,5}" python3 bench/upload/sink.py "$tmp/cert.pem" "$tmp/key.pem" & echo "$!")
read -r sink_pid <&3
read -r port <&3
trap 'kill "$sink_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
HOME="$tmp" taskset -c "${CORES:-2,3}" build-bench/bench/bench_upload "$port" "$tmp/cert.pem" "$tmp/attachment.bin" \
  "$tmp/large.bin"
