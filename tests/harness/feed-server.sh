#!/bin/sh
# Test fixture: the feed server of the web tests (feed-server.py) on
# 127.0.0.1, for the Windows tests that cannot start a host program.
#   feed-server.sh start STATE   starts it; it writes STATE/port
#   feed-server.sh stop STATE    ends it, if it still runs
set -u
action=$1
state=$2
here=$(dirname "$0")

stop() {
  if [ -f "$state/pid" ]; then
    pid=$(cat "$state/pid")
    # Only our own server, should the number have been taken since.
    if grep -qs feed-server "/proc/$pid/cmdline"; then
      kill "$pid" 2>/dev/null || true
    fi
    rm -f "$state/pid"
  fi
}

case $action in
  start)
    stop
    rm -rf "$state"
    mkdir -p "$state"
    /usr/bin/python3 "$here/feed-server.py" "$state" </dev/null >"$state/errors.txt" 2>&1 &
    echo $! >"$state/pid"
    i=0
    while [ ! -f "$state/port" ] && [ $i -lt 100 ]; do
      sleep 0.1
      i=$((i + 1))
    done
    [ -f "$state/port" ]
    ;;
  stop)
    stop
    ;;
esac
