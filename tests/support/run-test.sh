#!/usr/bin/env bash
# Runs one test program (with an optional launcher before it) in a sandbox of
# its own: a temporary HOME, config folder and runtime folder, removed after.
set -u
tmp=$(mktemp -d /tmp/zirko-test.XXXXXX)
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/home/.config"
export ZIRKO_TEST_CONFIG="$tmp/config" ZIRKO_TEST_TMP="$tmp"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$ZIRKO_TEST_CONFIG"
chmod 700 "$XDG_RUNTIME_DIR"
if [ -z "${DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
export QT_QUICK_BACKEND=software
"$@"
rc=$?
rm -rf "$tmp"
exit $rc
