#!/usr/bin/env bash
# Installs what building and testing Glimmerline needs on Debian 12, and
# nothing when it is all there already, so every make target can call it.
# `install-deps.sh linux` installs only what the Linux program and its
# package need (`make linux`, `make deb`): no Windows tool, nothing from
# bookworm-backports. Without it, everything (`make test`, the Windows
# targets).
#   usage: scripts/install-deps.sh [linux]
set -euo pipefail

# The Linux program: a compiler, CMake and Ninja, Python and Debian's
# unicode-data for the tables generated at build time, Pango, Cairo,
# gdk-pixbuf, Xlib with MIT-SHM and XRandR; its package: dpkg-dev
# (dpkg-shlibdeps, dpkg-buildflags) and lintian, which checks it; libcurl
# and libxml2 for text from the web.
linux_packages=(
  cmake ninja-build g++ make python3 unicode-data
  pkg-config libpango1.0-dev libcairo2-dev libgdk-pixbuf-2.0-dev libx11-dev libxext-dev libxrandr-dev
  dpkg-dev lintian libcurl4-openssl-dev libxml2-dev
)
# Everything else the tests and the Windows targets need.
other_packages=(
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  googletest libgtest-dev libbenchmark-dev
  wine wine64 fonts-wine fonts-liberation fonts-wqy-microhei xvfb x11-utils imagemagick
  nsis git openssl python3-yaml p7zip-full
  # The MSI packages of the release: wixl makes them (with its data: the
  # standard dialogs and merge modules), msiinfo of msitools reads them back.
  wixl wixl-data msitools
  # The X11 program's tests: XScreenSaver itself, fontglide and X RECORD for
  # the benchmark, a FUSE folder whose reads stall, xmllint (which also checks the
  # policy templates against their schema), and the checkers
  # of its desktop entry and manual page.
  xscreensaver xscreensaver-data xscreensaver-data-extra fuse3 python3-fusepy libxml2-utils libxtst-dev
  desktop-file-utils mandoc
)
case "${1:-}" in
  linux) packages=("${linux_packages[@]}"); windows=false ;;
  "") packages=("${linux_packages[@]}" "${other_packages[@]}"); windows=true ;;
  *) echo "usage: $0 [linux]" >&2; exit 2 ;;
esac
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
backported=false
$windows && ! osslsigncode_current && backported=true
[ ${#missing[@]} -eq 0 ] && ! $backported && exit 0

if [ "$(id -u)" -ne 0 ]; then
  names=("${missing[@]}")
  $backported && names+=("osslsigncode (>= $osslsigncode_version, from bookworm-backports)")
  echo "install-deps: missing packages: ${names[*]}; run as root (or install them) first" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# bookworm-backports from the mirror that the machine's Debian sources name;
# apt takes nothing from it unless asked to.
backports=/etc/apt/sources.list.d/glimmerline-bookworm-backports.sources
if $backported && [ ! -e "$backports" ]; then
  mirror=$("$(dirname "$0")/debian-mirror.sh") || { echo "install-deps: bookworm-backports needs a mirror" >&2; exit 1; }
  printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" >"$backports"
fi
apt-get update -qq
# wine32 must never come in: on these machines it breaks the launcher for 64-bit programs.
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if $backported; then
  apt-get install -y -qq --no-install-recommends -t bookworm-backports osslsigncode
  osslsigncode_current || { echo "install-deps: osslsigncode $osslsigncode_version or later did not install" >&2; exit 1; }
fi
