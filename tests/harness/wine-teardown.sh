#!/bin/sh
# Stops what wine-setup.sh started for this build tree, and nothing else.
set -u
state=$1
if [ -d "$state/prefix" ]; then
  WINEPREFIX="$state/prefix" wineserver -k 2>/dev/null || true
fi
if [ -f "$state/xvfb.pid" ]; then
  pid=$(cat "$state/xvfb.pid")
  if [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = "Xvfb" ]; then
    kill "$pid" 2>/dev/null || true
    # Until it has gone, its display stays taken.
    i=0
    while [ -d /proc/"$pid" ] && [ $i -lt 50 ]; do
      sleep 0.1
      i=$((i + 1))
    done
  fi
  rm -f "$state/xvfb.pid"
fi
exit 0
