#!/usr/bin/env bash
# Configures (once) and builds with Ninja: into build/, or with "--sanitize"
# into build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer.
# Further arguments name the targets to build (all of them when none).
# "--tests-for" and ctest's arguments: only what those tests run.
# "--bench": optimised into build-bench/.
# Usage: scripts/build.sh [--sanitize | --bench] [target... | --tests-for CTEST-ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
build_type=Debug
cmake_extra=()
if [ "${1:-}" = --sanitize ]; then
  shift
  dir=build-sanitize
  cmake_extra=(-DZIRKO_SANITIZE=ON)
elif [ "${1:-}" = --bench ]; then
  # Optimised, for the benchmarks in bench/.
  shift
  dir=build-bench
  build_type=Release
fi
selection=()
if [ "${1:-}" = --tests-for ]; then
  shift
  selection=("$@")
  set --
fi
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
# Paths inside the tree count relative for ccache and the build folder is not
# hashed, so another clone (CI builds a fresh one) reuses the compiled objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=$build_type "${cmake_extra[@]}"
fi
# moc's Ninja depfiles only know the headers of their previous run: when
# files come or go (a rebase, a new class), let every moc step look again.
sources=$(find src tests -name '*.h' -o -name '*.cpp' | sort | md5sum)
if [ "$sources" != "$(cat "$dir/.zirko-sources" 2>/dev/null)" ]; then
  find "$dir" -path '*_autogen/timestamp' -delete
fi
if [ ${#selection[@]} -gt 0 ]; then
  # Only the programs of the tests ctest would pick with these arguments:
  # the test programs and fixtures that their commands name in the build tree.
  cmake --build "$dir" --target build.ninja >/dev/null
  mapfile -t picked < <(ctest --test-dir "$dir" --show-only=json-v1 "${selection[@]}" |
    python3 -c '
import json, os, sys
top = os.path.realpath(sys.argv[1])
for test in json.load(sys.stdin).get("tests", []):
    for arg in test.get("command", []):
        if os.path.realpath(arg).startswith(top + os.sep):
            print(os.path.basename(arg))
' "$dir" | sort -u)
  # Nothing picked: ctest says so itself.
  [ ${#picked[@]} -eq 0 ] && exit 0
  targets=(--target "${picked[@]}")
fi
cmake --build "$dir" -j "${ZIRKO_JOBS:-$(nproc)}" "${targets[@]}"
echo "$sources" > "$dir/.zirko-sources"
