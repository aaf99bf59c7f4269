#!/usr/bin/env bash
# make deb: out/linux/glimmerline_<version>-<revision>_<arch>.deb, from the
# Release program of the given build tree, with dpkg-deb and no network.
# What goes where is the build's own install rules (`cmake --install` into
# the package's root): the program where Debian's own hacks are
# (/usr/libexec/xscreensaver/), its description for XScreenSaver's settings
# dialog where theirs are (/usr/share/xscreensaver/config/), the entry MATE's
# screen saver lists, the text it shows when none is chosen, the manual page.
# Here: stripped, the manual page compressed, the copyright and the
# changelog. The dependencies are what dpkg-shlibdeps finds the program
# needs. The same commit gives the same bytes (every date is the commit's).
# The project's address, when one is given, is the package's home page.
#   usage: scripts/deb.sh BUILD_TREE OUT_DIR [PROJECT_URL]
set -euo pipefail
umask 022
cd "$(dirname "$0")/.."
tree=$(realpath "$1")
out=$2
project_url=${3:-}
cached() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }
# The first packaging of this version; a new packaging of the same version
# would count on.
version=$(cached CMAKE_PROJECT_VERSION)-1
arch=$(dpkg --print-architecture)
maintainer='Brindlewood Software <glimmerline@brindlewood.example>'
[ "$(cached CMAKE_INSTALL_PREFIX)" = /usr ] ||
  { echo "deb: $tree is laid out under $(cached CMAKE_INSTALL_PREFIX), not /usr" >&2; exit 1; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

work=$tree/deb
root=$work/root
rm -rf "$work"
mkdir -p "$root/DEBIAN"
DESTDIR=$root cmake --install "$tree" >/dev/null
program=$root/usr/$(cached GLIMMERLINE_HACK_DIR)/glimmerline
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program"
find "$root/usr/share/man" -type f ! -name '*.gz' -exec gzip -9n {} +
doc=$root/usr/share/doc/glimmerline
mkdir -p "$doc"
# The licence the project ships (LICENSE), in Debian's form for it; the
# sayings the program shows of its own are old proverbs, in the public domain.
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\nUpstream-Name: Glimmerline\n'
  [ -z "$project_url" ] || printf 'Source: %s\n' "$project_url"
  printf '\nFiles: *\nCopyright: %s\nLicense: Expat\n' "$(sed -n 's/^Copyright (c) //p' LICENSE)"
  sed -n '/^Permission/,$p' LICENSE | sed 's/^$/./; s/^/ /'
  printf '\nFiles: x11/sayings.txt\nCopyright: none\nLicense: public-domain\n'
  printf ' Traditional proverbs, in the public domain.\n'
} >"$doc/copyright"
{
  printf 'glimmerline (%s) unstable; urgency=medium\n\n' "$version"
  printf '  * Glimmerline %s for XScreenSaver.\n\n' "$(cached CMAKE_PROJECT_VERSION)"
  printf ' -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.Debian.gz"
# The first version's changelog entry closes no bug: the package is the
# project's own, never an upload to Debian with an ITP bug to close.
mkdir -p "$root/usr/share/lintian/overrides"
printf '# Not uploaded to Debian: no ITP bug for the first version to close.\nglimmerline: initial-upload-closes-no-bugs\n' \
  >"$root/usr/share/lintian/overrides/glimmerline"
chmod 0644 "$doc/copyright" "$doc/changelog.Debian.gz" "$root/usr/share/lintian/overrides/glimmerline"

# What the program links against, as Debian's packages of those libraries
# with the least versions its symbols need.
mkdir -p "$work/shlibs/debian"
printf 'Source: glimmerline\n\nPackage: glimmerline\nArchitecture: any\n' >"$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$program" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

cat >"$root/DEBIAN/control" <<CONTROL
Package: glimmerline
Version: $version
Architecture: $arch
Maintainer: $maintainer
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
 MATE's screen saver lists it too; started with no text file, it shows a
 few old proverbs of its own.
CONTROL
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$out"
package="$out/glimmerline_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package"
