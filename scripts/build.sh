#!/usr/bin/env bash
# Configures (once) and builds into build/ with Ninja.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths inside the tree count relative for ccache and the build folder is not
# hashed, so another clone (CI builds a fresh one) reuses the compiled objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
fi
# moc's Ninja depfiles only know the headers of their previous run: when
# files come or go (a rebase, a new class), let every moc step look again.
sources=$(find src tests -name '*.h' -o -name '*.cpp' | sort | md5sum)
if [ "$sources" != "$(cat build/.zirko-sources 2>/dev/null)" ]; then
  find build -path '*_autogen/timestamp' -delete
fi
cmake --build build -j "$(nproc)"
echo "$sources" > build/.zirko-sources
