#!/usr/bin/env bash
# Checks that the .deb installs and removes cleanly in a minimal Debian 12
# root (debootstrap --variant=minbase), as on a machine that has never seen
# Glimmerline: its dependencies come from Debian's mirror, then `dpkg -i`
# installs it, the program starts (its libraries all resolve) and answers a
# bad option, and `dpkg -r` leaves nothing of it behind. Not part of
# `make test`: the root and its packages take a few minutes. Needs root and
# the network to the mirror.
#   usage: scripts/deb-fresh-root.sh out/linux/glimmerline_<version>_<arch>.deb
set -euo pipefail
deb=$(realpath "$1")
work=${TMPDIR:-/tmp}/deb-fresh-root
mkdir -p "$work"
command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
base=$work/base.tar
if [[ ! -f $base ]]; then
  mirror=$("$(dirname "$0")/debian-mirror.sh")
  tmp=$work/build
  rm -rf "$tmp"
  # debootstrap's sources.list names bookworm on the mirror; its updates
  # come from there too.
  debootstrap --variant=minbase bookworm "$tmp" "$mirror" >/dev/null
  echo "deb $mirror bookworm-updates main" >>"$tmp/etc/apt/sources.list"
  tar -C "$tmp" -cf "$base" . && rm -rf "$tmp"
fi
root=$work/root-$$
cleanup() { umount "$root/proc" 2>/dev/null || true; rm -rf --one-file-system "$root"; }
trap cleanup EXIT
mkdir -p "$root"
tar -C "$root" -xf "$base"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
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
           /usr/share/man/man6/glimmerline.6.gz /usr/share/doc/glimmerline/copyright; do
    [ -f \$f ] || { echo \"missing after install: \$f\"; exit 1; }
  done
  echo '* the program starts'
  /usr/libexec/xscreensaver/glimmerline --help | head -n 1
  if /usr/libexec/xscreensaver/glimmerline --fade-step 0 2>/tmp/said; then exit 1; fi
  grep -q 'fade-step takes a whole number' /tmp/said
  echo '* dpkg -r'
  dpkg -r glimmerline
  left=\$(find / -xdev \\( -path /proc -o -path /tmp \\) -prune -o -name '*glimmerline*' -print)
  [ -z \"\$left\" ] || { echo \"left after removal: \$left\"; exit 1; }
  [ ! -e /usr/libexec/xscreensaver ] || { echo 'left after removal: /usr/libexec/xscreensaver'; exit 1; }
  ! dpkg -l glimmerline 2>/dev/null | grep -q '^ii'
"
echo "deb-fresh-root: $(basename "$deb") installs and removes cleanly in a fresh Debian 12 root"
