#!/usr/bin/env bash
# make deb: out/linux/glimmerline_<version>_<arch>.deb, from the Release
# program of the given build tree, with dpkg-deb and no network. The program
# goes where Debian's own hacks are (/usr/libexec/xscreensaver/), its
# description for XScreenSaver's settings dialog where theirs are
# (/usr/share/xscreensaver/config/), with a manual page. The dependencies
# are what dpkg-shlibdeps finds the program needs. The same commit gives the
# same bytes (every date is the commit's).
# The project's address, when one is given, is the package's home page.
#   usage: scripts/deb.sh BUILD_TREE PROGRAM OUT_DIR [PROJECT_URL]
set -euo pipefail
umask 022
cd "$(dirname "$0")/.."
tree=$(realpath "$1")
program=$(realpath "$2")
out=$3
project_url=${4:-}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
arch=$(dpkg --print-architecture)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

work=$tree/deb
root=$work/root
rm -rf "$work"
mkdir -p "$root/DEBIAN" "$root/usr/libexec/xscreensaver" "$root/usr/share/xscreensaver/config" \
  "$root/usr/share/man/man6" "$root/usr/share/doc/glimmerline"
install -m 0755 "$program" "$root/usr/libexec/xscreensaver/glimmerline"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/libexec/xscreensaver/glimmerline"
install -m 0644 x11/glimmerline.xml "$root/usr/share/xscreensaver/config/glimmerline.xml"
gzip -9n <x11/glimmerline.6 >"$root/usr/share/man/man6/glimmerline.6.gz"
# The licence the project ships (LICENSE), in Debian's form for it.
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\nUpstream-Name: Glimmerline\n'
  [ -z "$project_url" ] || printf 'Source: %s\n' "$project_url"
  printf '\nFiles: *\nCopyright: %s\nLicense: Expat\n' "$(sed -n 's/^Copyright (c) //p' LICENSE)"
  sed -n '/^Permission/,$p' LICENSE | sed 's/^$/./; s/^/ /'
} >"$root/usr/share/doc/glimmerline/copyright"
chmod 0644 "$root/usr/share/doc/glimmerline/copyright"

# What the program links against, as Debian's packages of those libraries
# with the least versions its symbols need.
mkdir -p "$work/shlibs/debian"
printf 'Source: glimmerline\n\nPackage: glimmerline\nArchitecture: any\n' >"$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$root/usr/libexec/xscreensaver/glimmerline" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

cat >"$root/DEBIAN/control" <<CONTROL
Package: glimmerline
Version: $version
Architecture: $arch
Maintainer: Brindlewood Software <glimmerline@brindlewood.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: xscreensaver
Section: x11
Priority: optional
${project_url:+Homepage: $project_url
}Description: cross-fading lines of a text file, a hack for XScreenSaver
 Glimmerline shows the lines of a plain text file one at a time, centred
 on the screen, and cross-fades from each line to the next. It remembers
 where it was, so the next time it carries on with the line that was on
 screen when it stopped. With several monitors the text is on the primary
 one, the same on all, or a line of its own on each.
 .
 It is the Glimmerline screen saver for Windows, for XScreenSaver: add it
 to the programs in ~/.xscreensaver (see the manual page glimmerline(6)).
CONTROL
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$out"
package="$out/glimmerline_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package"
