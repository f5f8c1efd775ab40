#!/usr/bin/env bash
# Runs a command in a D-Bus session bus of its own. Use after run-test.sh.
set -u
exec dbus-run-session -- "$@"
