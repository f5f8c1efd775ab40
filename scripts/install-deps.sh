#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running or testing needs.
# Usage: scripts/install-deps.sh build|run|test
set -euo pipefail

build_pkgs=(build-essential cmake ninja-build pkg-config ccache
  qtbase5-dev qtdeclarative5-dev libqt5x11extras5-dev qttools5-dev libqt5svg5-dev
  qtkeychain-qt5-dev libx11-dev libxcb1-dev
  qml-module-qtquick2 qml-module-qtquick-window2 libqt5sql5-sqlite)
run_pkgs=(bzip2 tar xdg-utils)
test_pkgs=(xvfb xauth openbox x11-utils xdotool python3 openssl
  tinyproxy squid dante-server gnome-keyring dbus dbus-x11 libsecret-tools procps)

want=("${build_pkgs[@]}" "${run_pkgs[@]}")
[ "${1:-}" = test ] && want+=("${test_pkgs[@]}")

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
