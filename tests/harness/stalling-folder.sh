#!/bin/sh
# Test fixture: a folder of the test's own whose reads wait, standing in for
# a network share that stops answering (stalling-folder.py says how a test
# makes a read wait). Wine sees it at Z: and the folder's Unix path.
#   stalling-folder.sh start STATE   mounts STATE/mount over STATE/backing
#   stalling-folder.sh stop STATE    unmounts it and ends the filesystem
# Start stops whatever an earlier run left, and stop is safe to run at any
# time: a waiting read is ended by unmounting, never waited for. Mounted,
# the folder shows the file .mounted; without /dev/fuse nothing is mounted,
# and the tests that need the folder skip.
set -u
action=$1
state=$2
here=$(dirname "$0")
mount="$state/mount"

stop() {
  if mountpoint -q "$mount" 2>/dev/null || grep -qs " $mount fuse" /proc/mounts; then
    # Lazily: a program still inside a waiting read must not keep it mounted.
    fusermount3 -u -z "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
  fi
  if [ -f "$state/pid" ]; then
    pid=$(cat "$state/pid")
    # Only our own filesystem, should the number have been taken since.
    if grep -qs stalling-folder "/proc/$pid/cmdline"; then
      kill "$pid" 2>/dev/null || true
      i=0
      while [ -d "/proc/$pid" ] && [ $i -lt 50 ]; do
        sleep 0.1
        i=$((i + 1))
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$state/pid"
  fi
}

case $action in
  start)
    stop
    rm -rf "$state/backing"
    mkdir -p "$state/backing" "$mount"
    if [ ! -e /dev/fuse ]; then
      echo "No /dev/fuse: the tests of a share that stops answering skip"
      exit 0
    fi
    /usr/bin/python3 "$here/stalling-folder.py" "$state/backing" "$mount" >"$state/log" 2>&1 </dev/null &
    echo $! >"$state/pid"
    i=0
    until mountpoint -q "$mount"; do
      i=$((i + 1))
      if [ $i -gt 100 ] || ! kill -0 "$(cat "$state/pid")" 2>/dev/null; then
        echo "The stalling folder did not mount:" >&2
        cat "$state/log" >&2
        stop
        exit 1
      fi
      sleep 0.1
    done
    touch "$state/backing/.mounted"
    echo "Stalling folder at $mount"
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: $0 start|stop STATE" >&2
    exit 2
    ;;
esac
