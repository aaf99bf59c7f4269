#!/usr/bin/env bash
# make bench: the native benchmarks (Release), then the whole-frame timing
# program and the text-file load timing of the x64 tree under Wine on a
# 3840 x 2160 screen of its own.
# Ends with the ratio lines "tile/memcpy: R", "blend/memcpy: R", "frame/memcpy: R",
# "utf8/ascii load: R" and "utf8 lines/file: R".
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
jobs=$2

cmake -S . -B "$build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERLINE_TESTS=OFF \
  -DGLIMMERLINE_BENCHMARKS=ON >/dev/null
cmake --build "$build/bench" -j "$jobs" --target benchmarks | tee "$build/bench/benchmarks.log"

state="$build/bench/wine"
trap 'tests/harness/wine-teardown.sh "$state"' EXIT
tests/harness/wine-setup.sh "$state" 3840x2160x24
tests/harness/wine-run.sh "$state" "$build/x64/saver/load_timing.exe" | tr -d '\r' | tee "$build/bench/load.log"
tests/harness/wine-run.sh "$state" "$build/x64/fader/frame_timing.exe" | tr -d '\r' | tee "$build/bench/frame.log"

tile=$(grep '^tile/memcpy:' "$build/bench/frame.log" | tail -n 1)
blend=$(grep '^blend/memcpy:' "$build/bench/benchmarks.log" | tail -n 1)
frame=$(grep '^frame/memcpy:' "$build/bench/frame.log" | tail -n 1)
load=$(grep '^utf8/ascii load:' "$build/bench/load.log" | tail -n 1)
held=$(grep '^utf8 lines/file:' "$build/bench/load.log" | tail -n 1)
# The goals: a tiled background at most 2 times a copy of the frame, a
# blend at most 1.5 times, a whole transition frame at most 4 times; a
# UTF-8 file in three scripts loads within 1.5 times the time of an ASCII
# one of the same size, and its lines hold at most 2.5 times the file.
status=0
awk -v r="${tile#*: }" 'BEGIN { exit !(r > 2) }' && { echo "bench: tiling misses its goal of 2" >&2; status=1; }
awk -v r="${blend#*: }" 'BEGIN { exit !(r > 1.5) }' && { echo "bench: the blend misses its goal of 1.5" >&2; status=1; }
awk -v r="${frame#*: }" 'BEGIN { exit !(r > 4) }' && { echo "bench: the frame misses its goal of 4" >&2; status=1; }
awk -v r="${load#*: }" 'BEGIN { exit !(r > 1.5) }' && { echo "bench: the UTF-8 load misses its goal of 1.5" >&2; status=1; }
awk -v r="${held#*: }" 'BEGIN { exit !(r > 2.5) }' && { echo "bench: the UTF-8 lines miss their goal of 2.5" >&2; status=1; }
echo
echo "$tile"
echo "$blend"
echo "$frame"
echo "$load"
echo "$held"
exit $status
