#!/usr/bin/env bash
# Runs one test program (with an optional launcher before it) in a sandbox of
# its own: a temporary HOME, config folder and runtime folder, removed after.
set -u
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
