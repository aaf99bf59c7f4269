#!/usr/bin/env bash
# The package as Debian's lintian sees it: no error, no warning, and none of
# the hardening tags (those are only information to lintian, but each says
# the build lost a protection the distribution's flags give). What lintian
# merely notes is printed.
#   usage: scripts/deb-lint.sh PACKAGE.deb
set -euo pipefail
deb=$1
said=$(lintian --fail-on none --display-info --tag-display-limit 0 "$deb" 2>&1 |
  grep -v '^running with root privileges')
[ -z "$said" ] || echo "$said"
if grep -Eq '^(E|W): |hardening-' <<<"$said"; then
  echo "deb-lint: lintian finds fault with $(basename "$deb")" >&2
  exit 1
fi
echo "deb-lint: lintian finds no error or warning in $(basename "$deb")"
