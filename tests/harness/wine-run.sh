#!/bin/sh
# Runs a Windows program of the build under the build tree's own Wine prefix,
# on the Xvfb display that wine-setup.sh started.
set -eu
state=$1
shift
# The locale is the same on every machine: Wine passes file names to the
# host in the locale's character set, and only UTF-8 holds names in every
# script; the C locale makes the ANSI code page Windows-1252.
export LC_ALL=C.UTF-8
export WINEPREFIX="$state/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
. "$(dirname "$0")/monitors.sh"
if [ -s "$state/display" ]; then
  export DISPLAY=":$(cat "$state/display")"
fi
exec wine "$@"
