#!/usr/bin/env bash
# Installs what building and testing Glimmerline needs on Debian 12, and
# nothing when it is all there already, so every make target can call it.
set -euo pipefail

packages=(
  cmake ninja-build g++ make python3 clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  googletest libgtest-dev libbenchmark-dev
  wine wine64 fonts-wine fonts-liberation fonts-wqy-microhei xvfb x11-utils imagemagick
  nsis git osslsigncode openssl python3-yaml
  # The X11 program: Pango, Cairo, gdk-pixbuf, Xlib with MIT-SHM and XRandR;
  # its tests (XScreenSaver itself, fontglide and X RECORD for the benchmark, a FUSE
  # folder whose reads stall, xmllint); dpkg-shlibdeps for its package.
  pkg-config libpango1.0-dev libcairo2-dev libgdk-pixbuf-2.0-dev libx11-dev libxext-dev libxrandr-dev
  xscreensaver xscreensaver-data xscreensaver-data-extra fuse3 python3-fusepy libxml2-utils dpkg-dev libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}; run as root (or install them) first" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# wine32 must never come in: on these machines it breaks the launcher for 64-bit programs.
apt-get install -y -qq --no-install-recommends "${missing[@]}"
