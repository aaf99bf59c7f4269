#!/usr/bin/env bash
# Installs what building and testing Glimmerline needs on Debian 12, and
# nothing when it is all there already, so every make target can call it.
set -euo pipefail

packages=(
  cmake ninja-build g++ make python3 clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  googletest libgtest-dev libbenchmark-dev
  wine wine64 fonts-wine fonts-liberation fonts-wqy-microhei xvfb x11-utils imagemagick
  nsis git openssl python3-yaml p7zip-full unicode-data
  # The X11 program: Pango, Cairo, gdk-pixbuf, Xlib with MIT-SHM and XRandR;
  # its tests (XScreenSaver itself, fontglide and X RECORD for the benchmark, a FUSE
  # folder whose reads stall, xmllint, which also checks the policy templates
  # against their schema); dpkg-shlibdeps for its package; libcurl and
  # libxml2 for text from the web.
  pkg-config libpango1.0-dev libcairo2-dev libgdk-pixbuf-2.0-dev libx11-dev libxext-dev libxrandr-dev
  xscreensaver xscreensaver-data xscreensaver-data-extra fuse3 python3-fusepy libxml2-utils dpkg-dev libxtst-dev
  libcurl4-openssl-dev libxml2-dev
)
# The release is signed with osslsigncode 2.9, which Debian 12 has in
# bookworm-backports (its own is 2.5): it signs with a key on a token without
# OpenSSL's engine, and the release tests read what its `verify` prints.
# Installed apart from the rest, from there.
osslsigncode_version=2.9

osslsigncode_current() {
  local installed
  installed=$(dpkg-query -W -f='${Version}' osslsigncode 2>/dev/null) || return 1
  dpkg --compare-versions "$installed" ge "$osslsigncode_version"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && osslsigncode_current && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}; run as root (or install them) first" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# bookworm-backports from the mirror that the machine's Debian sources name;
# apt takes nothing from it unless asked to.
backports=/etc/apt/sources.list.d/glimmerline-bookworm-backports.sources
if [ ! -e "$backports" ]; then
  mirror=$("$(dirname "$0")/debian-mirror.sh") || { echo "install-deps: bookworm-backports needs a mirror" >&2; exit 1; }
  printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" >"$backports"
fi
apt-get update -qq
# wine32 must never come in: on these machines it breaks the launcher for 64-bit programs.
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! osslsigncode_current; then
  apt-get install -y -qq --no-install-recommends -t bookworm-backports osslsigncode
fi
osslsigncode_current || { echo "install-deps: osslsigncode $osslsigncode_version or later did not install" >&2; exit 1; }
