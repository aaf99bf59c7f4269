#!/usr/bin/env bash
# make soak: the real 64-bit module in saver mode for half an hour under
# Wine, on an Xvfb screen and in a Wine prefix of its own, watched by the
# soak harness (tests/soak/SoakHarness_win.cpp) for growth of its memory and
# handles. Arguments after the build folder go to the harness: the frames
# of the fading phase (100000) and the lines of the line-changing phase
# (70000). Ends with the harness's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
shift
module=$(realpath out/x64/glimmerline.scr)

state="$build/soak/wine"
trap 'tests/harness/wine-teardown.sh "$state"' EXIT
tests/harness/wine-setup.sh "$state" 1024x768x24
GLIMMERLINE_SCR="Z:${module//\//\\}" \
  tests/harness/wine-run.sh "$state" "$build/x64/tests/soak/soak_harness.exe" "$@" | sed -u 's/\r$//'
