#!/usr/bin/env bash
# Builds the named bench targets optimised into build-bench/ (by hand, never by CI).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f build-bench/build.ninja ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build-bench -j "${ZIRKO_JOBS:-$(nproc)}" --target "$@" >/dev/null
