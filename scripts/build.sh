#!/usr/bin/env bash
# Configures (once) and builds with Ninja: into build/, or with "--sanitize"
# into build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
cmake_extra=()
if [ "${1:-}" = --sanitize ]; then
  dir=build-sanitize
  cmake_extra=(-DZIRKO_SANITIZE=ON)
fi
# Paths inside the tree count relative for ccache and the build folder is not
# hashed, so another clone (CI builds a fresh one) reuses the compiled objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${cmake_extra[@]}"
fi
# moc's Ninja depfiles only know the headers of their previous run: when
# files come or go (a rebase, a new class), let every moc step look again.
sources=$(find src tests -name '*.h' -o -name '*.cpp' | sort | md5sum)
if [ "$sources" != "$(cat "$dir/.zirko-sources" 2>/dev/null)" ]; then
  find "$dir" -path '*_autogen/timestamp' -delete
fi
cmake --build "$dir" -j "${ZIRKO_JOBS:-$(nproc)}"
echo "$sources" > "$dir/.zirko-sources"
