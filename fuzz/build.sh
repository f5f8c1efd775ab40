#!/usr/bin/env bash
# Builds the libFuzzer targets with clang: build-fuzz/ with AddressSanitizer
# and UndefinedBehaviorSanitizer (for fuzz/run.sh), build-fuzz-cov/ with
# coverage mapping (for the coverage report of fuzz/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh fuzz
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=${ZIRKO_JOBS:-$(nproc)}
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')

configure() { # <dir> <compile flags>
  if [ ! -f "$1/build.ninja" ]; then
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZIRKO_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DCMAKE_C_FLAGS="$2" -DCMAKE_CXX_FLAGS="$2"
  fi
  # shellcheck disable=SC2086
  cmake --build "$1" -j "$jobs" --target $targets
}

configure build-fuzz "-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
configure build-fuzz-cov "-O1 -g -fprofile-instr-generate -fcoverage-mapping -fsanitize=fuzzer-no-link"
