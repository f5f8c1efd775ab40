#!/usr/bin/env bash
# Building a multipart body with a 20 MiB file part against one read of the file.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_body
build-bench/bench/bench_body
