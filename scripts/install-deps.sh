#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running or testing needs.
# Usage: scripts/install-deps.sh build|run|demo|test|fuzz|bench
set -euo pipefail

build_pkgs=(build-essential cmake ninja-build pkg-config ccache
  qtbase5-dev qtdeclarative5-dev libqt5x11extras5-dev qttools5-dev libqt5svg5-dev
  qtkeychain-qt5-dev libx11-dev libxcb1-dev libxi-dev libxext-dev libxss-dev libxinerama-dev libxrandr-dev libpng-dev
  qml-module-qtquick2 qml-module-qtquick-window2 libqt5sql5-sqlite libphonon4qt5-dev
  libavcodec-dev libavformat-dev libavdevice-dev libavutil-dev libswscale-dev)
run_pkgs=(bzip2 tar xdg-utils qt5-style-plugins
  phonon4qt5-backend-gstreamer gstreamer1.0-plugins-good gstreamer1.0-pulseaudio)
# For "./run.sh --demo": the web-API stand-in (python3, openssl for its CA),
# the chat server and the scripted team member.
demo_pkgs=(python3 openssl prosody python3-slixmpp)
# For fuzz/build.sh and fuzz/run.sh: clang with libFuzzer, llvm-profdata and llvm-cov.
fuzz_pkgs=(clang-14 libclang-rt-14-dev llvm-14)
# By hand for bench/snapshot.sh and bench/hotkey.sh: scripts/install-deps.sh bench
bench_pkgs=(libturbojpeg0-dev libxtst-dev)
test_pkgs=(xvfb xauth openbox x11-utils xdotool imagemagick python3 openssl
  tinyproxy squid dante-server gnome-keyring dbus dbus-x11 libsecret-tools procps
  locales-all faketime xclip imagemagick prosody python3-slixmpp chrony
  x11-xserver-utils xserver-xorg-core xserver-xorg-video-dummy python3-dbus python3-gi trayer
  libavcodec59 libavdevice59 libavformat59 libavutil57 libswscale6 ffmpeg
  pulseaudio pulseaudio-utils sox wmctrl)

want=("${build_pkgs[@]}" "${run_pkgs[@]}")
[ "${1:-}" = demo ] && want+=("${demo_pkgs[@]}")
[ "${1:-}" = test ] && want+=("${test_pkgs[@]}")
[ "${1:-}" = fuzz ] && want+=("${fuzz_pkgs[@]}")
[ "${1:-}" = bench ] && want+=("${bench_pkgs[@]}")

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Another program (unattended-upgrades, a package manager window) may hold
# the package locks for a while: wait for them instead of failing on apt's
# error. A lock shows in /proc/locks by the inode of its file.
lock_wait=300
lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
locks_held() {
  local f inode
  for f in "${lock_files[@]}"; do
    [ -e "$f" ] || continue
    inode=$(stat -c %i "$f")
    grep -q ":$inode " /proc/locks 2>/dev/null && return 0
  done
  return 1
}
wait_for_locks() {
  local waited=0
  while locks_held; do
    if [ $waited -eq 0 ]; then
      echo "Waiting for another program to release the package lock (up to $((lock_wait / 60)) minutes)..."
    fi
    if [ $waited -ge $lock_wait ]; then
      echo "The package lock is still held after $((lock_wait / 60)) minutes; install these by hand: ${missing[*]}" >&2
      exit 1
    fi
    sleep 2
    waited=$((waited + 2))
  done
}

echo "Installing: ${missing[*]}"
SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
wait_for_locks
$SUDO apt-get update -q
wait_for_locks
# The lock can be taken again between the look and apt: let apt wait too.
$SUDO apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=$lock_wait "${missing[@]}"
