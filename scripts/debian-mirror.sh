#!/bin/sh
# Prints the Debian mirror that this machine's apt sources name (deb822
# files first, then a classic sources.list line for bookworm); fails with a
# message when there is none.
mirror=$(sed -n 's|^URIs:[[:space:]]*\([^[:space:]]*/debian\)/\{0,1\}[[:space:]]*$|\1|p' \
  /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)
if [ -z "$mirror" ]; then
  mirror=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
fi
if [ -z "$mirror" ]; then
  echo "no Debian mirror found in the apt sources" >&2
  exit 1
fi
echo "$mirror"
