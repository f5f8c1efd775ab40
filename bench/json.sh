#!/usr/bin/env bash
# JSON reader against QJsonDocument::fromJson(...).toVariant() on a 10 MB and
# a 100 KB answer.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh bench_json
build-bench/bench/bench_json
