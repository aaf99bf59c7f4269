#!/bin/sh
# Test fixture of several monitors: as wine-setup.sh, on one wide Xvfb
# screen that Wine sees split into the given heads ("x,y,width,height/..."
# in X screen pixels, the primary first; Wine moves the origin to the
# primary's corner, so a head left of it gets negative x). The library is
# the test's own libXinerama.so.1 that reports the heads.
set -eu
state=$1
screen=$2
heads=$3
library=$4
here=$(dirname "$0")
mkdir -p "$state/xinerama"
cp "$library" "$state/xinerama/libXinerama.so.1"
printf '%s\n' "$heads" >"$state/xinerama/heads"
exec "$here/wine-setup.sh" "$state" "$screen"
