#!/usr/bin/env bash
# A multipart POST of a 5 MiB file over TLS: the request road against curl -F
# of the same file to the same local TLS sink (bench/upload/sink.py).
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_upload
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -addext "basicConstraints=critical,CA:TRUE" \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null
head -c $((5 * 1024 * 1024)) /dev/urandom > "$tmp/attachment.bin"
exec 3< <(python3 bench/upload/sink.py "$tmp/cert.pem" "$tmp/key.pem" & echo "$!")
read -r sink_pid <&3
read -r port <&3
trap 'kill "$sink_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
HOME="$tmp" build-bench/bench/bench_upload "$port" "$tmp/cert.pem" "$tmp/attachment.bin"
