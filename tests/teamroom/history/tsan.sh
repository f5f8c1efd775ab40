#!/usr/bin/env bash
# tests/teamroom/history/tsan.sh [test function...]: builds the history
# reader test with ThreadSanitizer into build-tsan/ and runs it once; any
# report fails the run. By hand only: CI runs the plain and the ASan/UBSan
# builds. The toolkit itself is not instrumented, so its own locks are known
# to the sanitizer only through the pthread calls they make.
set -euo pipefail
cd "$(dirname "$0")/../../.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
flags="-fsanitize=thread -fno-omit-frame-pointer -O1 -g"
if [ ! -f build-tsan/build.ninja ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread >/dev/null
fi
cmake --build build-tsan -j "${ZIRKO_JOBS:-4}" --target tst_teamroom_history_reader
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export ZIRKO_TEST_RESOLVER="$PWD/build-tsan/tests/libtestresolver.so"
TZ=UTC tests/support/run-test.sh build-tsan/tests/teamroom/history/tst_teamroom_history_reader "$@"
