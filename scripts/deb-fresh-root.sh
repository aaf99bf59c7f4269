#!/usr/bin/env bash
# Checks the .deb in minimal Debian 12 roots (debootstrap --variant=minbase),
# as on machines that have never seen Glimmerline. Not part of `make test`:
# the roots and their packages take a few minutes. Needs root and the
# network to the mirror.
#
# With a package: its dependencies come from Debian's mirror, then `dpkg -i`
# installs it, the program starts (its libraries all resolve), and `dpkg -r`
# leaves nothing of it behind.
# With --build: first `make deb` of this checkout (its files as they are,
# committed or not) in a root that has only make, which must install what
# it needs by the Linux path alone (no Windows tool, nothing from
# bookworm-backports); then the package it made is checked as above.
#   usage: scripts/deb-fresh-root.sh out/linux/glimmerline_<version>_<arch>.deb
#          scripts/deb-fresh-root.sh --build
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
work=${TMPDIR:-/tmp}/deb-fresh-root
mkdir -p "$work"
command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
base=$work/base.tar
if [[ ! -f $base ]]; then
  mirror=$("$checkout/scripts/debian-mirror.sh")
  tmp=$work/build
  rm -rf "$tmp"
  # debootstrap's sources.list names bookworm on the mirror; its updates
  # come from there too.
  debootstrap --variant=minbase bookworm "$tmp" "$mirror" >/dev/null
  echo "deb $mirror bookworm-updates main" >>"$tmp/etc/apt/sources.list"
  tar -C "$tmp" -cf "$base" . && rm -rf "$tmp"
fi

roots=()
cleanup() {
  for root in "${roots[@]}"; do
    umount "$root/proc" 2>/dev/null || true
    rm -rf --one-file-system "$root"
  done
}
trap cleanup EXIT
# A fresh root from the base, its path in $root.
new_root() {
  root=$work/root-$$-${#roots[@]}
  roots+=("$root")
  mkdir -p "$root"
  tar -C "$root" -xf "$base"
  mount -t proc proc "$root/proc"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

if [[ ${1:-} == --build ]]; then
  new_root
  # The checkout's files, as they are, without its build trees and outputs.
  mkdir -p "$root/src/glimmerline"
  (cd "$checkout" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf -) | tar -C "$root/src/glimmerline" -xf -
  epoch=$(git -C "$checkout" log -1 --format=%ct)
  start=$(date +%s)
  chroot "$root" /bin/bash -euo pipefail -c "
    export DEBIAN_FRONTEND=noninteractive SOURCE_DATE_EPOCH=$epoch
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends make >/dev/null
    echo '* make deb'
    make -C /src/glimmerline deb >/tmp/make-deb.log 2>&1 || { tail -n 40 /tmp/make-deb.log; exit 1; }
    windows=\$(dpkg-query -W -f='\${Package}\n' | grep -E '^(wine|mingw|g\+\+-mingw|binutils-mingw|nsis|osslsigncode|clang)' || true)
    [ -z \"\$windows\" ] || { echo \"Windows tools installed: \$windows\"; exit 1; }
    [ ! -e /etc/apt/sources.list.d/glimmerline-bookworm-backports.sources ] || { echo 'bookworm-backports added'; exit 1; }
  "
  echo "deb-fresh-root: make deb in a fresh root took $(($(date +%s) - start)) s"
  deb=$(ls "$root"/src/glimmerline/out/linux/glimmerline_*.deb)
  cp "$deb" "$work/"
  deb=$work/$(basename "$deb")
else
  deb=$(realpath "$1")
fi

new_root
cp "$deb" "$root/tmp/glimmerline.deb"
# The packages it depends on, without their versions, from its control file.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' | grep -v '^$' | tr '\n' ' ')

chroot "$root" /bin/bash -euo pipefail -c "
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $depends >/dev/null
  echo '* dpkg -i'
  dpkg -i /tmp/glimmerline.deb
  for f in /usr/libexec/xscreensaver/glimmerline /usr/share/xscreensaver/config/glimmerline.xml \
           /usr/share/man/man6/glimmerline.6.gz /usr/share/doc/glimmerline/copyright \
           /usr/share/doc/glimmerline/changelog.Debian.gz \
           /usr/share/applications/screensavers/glimmerline.desktop /usr/share/glimmerline/sayings.txt; do
    [ -f \$f ] || { echo \"missing after install: \$f\"; exit 1; }
  done
  echo '* the program starts'
  /usr/libexec/xscreensaver/glimmerline --help | head -n 1
  echo '* dpkg -r'
  dpkg -r glimmerline
  left=\$(find / -xdev \\( -path /proc -o -path /tmp \\) -prune -o -name '*glimmerline*' -print)
  [ -z \"\$left\" ] || { echo \"left after removal: \$left\"; exit 1; }
  [ ! -e /usr/libexec/xscreensaver ] || { echo 'left after removal: /usr/libexec/xscreensaver'; exit 1; }
  ! dpkg -l glimmerline 2>/dev/null | grep -q '^ii'
"
echo "deb-fresh-root: $(basename "$deb") installs and removes cleanly in a fresh Debian 12 root"
