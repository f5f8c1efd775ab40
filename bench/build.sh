#!/usr/bin/env bash
# Builds the named bench targets optimised into build-bench/ (by hand, never by CI).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --bench "$@" >/dev/null
