#!/usr/bin/env bash
# The connection test's request to a local TLS sink (bench/upload/sink.py)
# against curl -F status=C_PING -F alotofbytes=<the same 128 KiB of letters>
# to the same URL; median of 10 runs each.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_conntest
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -addext "basicConstraints=critical,CA:TRUE" \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null
python3 -c 'import random, string; print("".join(random.choice(string.ascii_lowercase) for _ in range(131072)), end="")' > "$tmp/filler.txt"
exec 3< <(python3 bench/upload/sink.py "$tmp/cert.pem" "$tmp/key.pem" & echo "$!")
read -r sink_pid <&3
read -r port <&3
trap 'kill "$sink_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
HOME="$tmp" build-bench/bench/bench_conntest "$port" "$tmp/cert.pem" "$tmp/filler.txt"
