#!/usr/bin/env bash
# The connection test's request to a local TLS sink (bench/upload/sink.py)
# against curl -F status=C_PING -F alotofbytes=<the same 128 KiB of letters>
# to the same URL, curl timed by its own clock; median of 10 paired runs.
# The bench and curl run on the same cores (CORES, default 2,3), the sink on
# others (SINK_CORES, default 4,5).
# Usage: ZIRKO_JOBS=3 bench/connection_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_conntest
tmp=$(mktemp -d /tmp/zirko-bench.XXXXXX)
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -addext "basicConstraints=critical,CA:TRUE" \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null
python3 -c 'import random, string; print("".join(random.choice(string.ascii_lowercase) for _ in range(131072)), end="")' > "$tmp/filler.txt"
exec 3< <(taskset -c "${SINK_CORES:-4,5}" python3 bench/upload/sink.py "$tmp/cert.pem" "$tmp/key.pem" & echo "$!")
read -r sink_pid <&3
read -r port <&3
trap 'kill "$sink_pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
HOME="$tmp" taskset -c "${CORES:-2,3}" build-bench/bench/bench_conntest "$port" "$tmp/cert.pem" "$tmp/filler.txt"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
