#!/bin/sh
# Runs a Windows program of the build under the build tree's own Wine prefix,
# on the Xvfb display that wine-setup.sh started.
set -eu
state=$1
shift
export WINEPREFIX="$state/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
if [ -s "$state/display" ]; then
  export DISPLAY=":$(cat "$state/display")"
fi
exec wine "$@"
