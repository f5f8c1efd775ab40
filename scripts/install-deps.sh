#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running or testing needs.
# Usage: scripts/install-deps.sh build|run|test|fuzz|bench
set -euo pipefail

build_pkgs=(build-essential cmake ninja-build pkg-config ccache
  qtbase5-dev qtdeclarative5-dev libqt5x11extras5-dev qttools5-dev libqt5svg5-dev
  qtkeychain-qt5-dev libx11-dev libxcb1-dev libxi-dev libxext-dev libxss-dev libxinerama-dev libxrandr-dev
  qml-module-qtquick2 qml-module-qtquick-window2 libqt5sql5-sqlite libphonon4qt5-dev
  libavcodec-dev libavformat-dev libavdevice-dev libavutil-dev libswscale-dev)
run_pkgs=(bzip2 tar xdg-utils qt5-style-plugins
  phonon4qt5-backend-gstreamer gstreamer1.0-plugins-good gstreamer1.0-pulseaudio)
# For fuzz/build.sh and fuzz/run.sh: clang with libFuzzer, llvm-profdata and llvm-cov.
fuzz_pkgs=(clang-14 libclang-rt-14-dev llvm-14)
# By hand for bench/snapshot.sh: scripts/install-deps.sh bench
bench_pkgs=(libturbojpeg0-dev)
test_pkgs=(xvfb xauth openbox x11-utils xdotool imagemagick python3 openssl
  tinyproxy squid dante-server gnome-keyring dbus dbus-x11 libsecret-tools procps
  locales-all faketime xclip imagemagick prosody python3-slixmpp chrony
  x11-xserver-utils xserver-xorg-core xserver-xorg-video-dummy python3-dbus python3-gi trayer
  libavcodec59 libavdevice59 libavformat59 libavutil57 libswscale6 ffmpeg
  pulseaudio pulseaudio-utils sox)

want=("${build_pkgs[@]}" "${run_pkgs[@]}")
[ "${1:-}" = test ] && want+=("${test_pkgs[@]}")
[ "${1:-}" = fuzz ] && want+=("${fuzz_pkgs[@]}")
[ "${1:-}" = bench ] && want+=("${bench_pkgs[@]}")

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
