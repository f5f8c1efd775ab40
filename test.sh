#!/usr/bin/env bash
# Installs what is missing, builds, starts Xvfb and runs every test.
# "--sanitize" first: build into build-sanitize/ with ASan and UBSan and run
# the tests there. Other arguments go to ctest (for example: ./test.sh -R settings).
set -euo pipefail
cd "$(dirname "$0")"
dir=build
build_args=()
if [ "${1:-}" = --sanitize ]; then
  shift
  dir=build-sanitize
  build_args=(--sanitize)
  # No recovery, leaks reported; only the software GL driver's leaks are waived.
  # The leak check's own record of a loaded library's thread-local block
  # (libjpeg's, through the toolkit's JPEG plugin) is a guess that this C
  # library breaks now and then: the check then reads a made-up range and
  # dies ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal
  # error"). Without that record the block is still found: the dynamic
  # linker allocates it, and the check counts what the linker allocates.
  export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
fi
scripts/install-deps.sh test
# With arguments, only the tests they pick are built.
if [ $# -gt 0 ]; then
  scripts/build.sh "${build_args[@]}" --tests-for "$@"
else
  scripts/build.sh "${build_args[@]}"
fi

# A display of our own, on the first free number, with a window manager.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -r 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display_number <&3 || true
cleanup() { kill "${wm_pid:-}" "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY=":$display_number"
openbox >/dev/null 2>&1 &
wm_pid=$!

jobs=${ZIRKO_JOBS:-$(nproc)}
# The program tests drive whole clients through X and local servers; on a
# loaded machine one of them now and then runs out of a wait. A failed test
# runs once more and fails the run only if it fails again; ctest's output
# keeps both runs. Each test that passed only on its second run is named at
# the end: it waits on something other than the event itself, a fault to mend.
output=$(mktemp)
status=0
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --repeat until-pass:2 "$@" 2>&1 | tee "$output" || status=$?
second=$(sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) \.* *\(\*\*\*\)\{0,1\}\([A-Za-z]*\).*$/\1 \3/p' "$output" \
  | awk '$2 != "Passed" { failed[$1] = 1 } $2 == "Passed" && failed[$1] { print $1 }' | sort -u | paste -sd ' ' -)
rm -f "$output"
echo "Tests that needed a second run: ${second:-none}"
exit "$status"
