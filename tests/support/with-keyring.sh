#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own with gnome-keyring's Secret
# Service, its login keyring made and unlocked with a throw-away password
# (an empty one would make it ask a prompter). Use after run-test.sh, which
# gives the keyring a temporary HOME.
set -u
exec dbus-run-session -- bash -c '
  echo -n zirko-test-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
  exec "$@"' with-keyring "$@"
