#!/usr/bin/env bash
# Runs one test program (with an optional launcher before it) in a sandbox of
# its own: a temporary HOME, config folder and runtime folder, removed after;
# with the tests' own resolver (support/testresolver.c, its library named by
# ZIRKO_TEST_RESOLVER) preloaded into it and everything it starts.
set -u
if [ ! -f "${ZIRKO_TEST_RESOLVER:-}" ]; then
  echo "run-test.sh: ZIRKO_TEST_RESOLVER names no library: run tests through ctest" >&2
  exit 2
fi
# The sanitizers' runtime then comes after it in the load order.
export LD_PRELOAD="$ZIRKO_TEST_RESOLVER${LD_PRELOAD:+:$LD_PRELOAD}"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
tmp=$(mktemp -d /tmp/zirko-test.XXXXXX)
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/home/.config"
export ZIRKO_TEST_CONFIG="$tmp/config" ZIRKO_TEST_TMP="$tmp"
# Links go to a recording stub, never to a real browser.
export PATH="$(cd "$(dirname "$0")" && pwd)/bin:$PATH" ZIRKO_XDG_OPEN_LOG="$tmp/xdg-open.log"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$ZIRKO_TEST_CONFIG"
chmod 700 "$XDG_RUNTIME_DIR"
if [ -z "${DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
export QT_QUICK_BACKEND=software
# No session bus unless a launcher brings its own: never the user's, and with
# a display libdbus would otherwise start one, with a locked keyring that waits.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-session-bus"
"$@"
rc=$?
rm -rf "$tmp"
exit $rc
