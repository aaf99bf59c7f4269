#!/usr/bin/env bash
# make bench: the native benchmarks (Release), then the text-file load
# timing, the real module's start to a covered screen with a file of 1 KB
# and one of 50 MB, and the frame timing of the x64 tree under Wine on a
# 3840 x 2160 screen of its own, then the processor time of the real module
# fading on screens of 3840 x 2160 and 1920 x 1080, and on three monitors of
# 1920 x 1080, each with a line of its own; then the X11 program and
# XScreenSaver's fontglide on a 3840 x 2160 screen, and the X11 program
# with a one-line file, still and drifting.
# Ends with the two start-to-cover lines, the ratio lines "tile/memcpy: R",
# "paragraph/memcpy: R", "utf8/ascii load: R", "utf8 lines/file: R" (and
# the Linux program's), the differences between the 50 MB and the 1 KB
# file's cover and first line (the Linux program's first line too),
# "blend/memcpy: R", "frame/memcpy: R", "tick/full: R", with what a line
# change to the longest line the fader does not cut costs, and fails when
# one misses its goal, when the 50 MB file's screen is covered more than
# 500 ms after the 1 KB file's or its first line comes more than 300 ms
# after the 1 KB file's, when the saver takes 5 % of a core or more at
# 3840 x 2160 with a line delay of 1 s (the X11 program with the X server
# counted too), or when the blend runs another kernel than the fastest one
# the processor is listed for. A step that fails ends the bench with its
# name and the command that failed; every set-up starts from no screen
# layout, and the layout of three monitors goes however its step ends.
set -Eeuo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
jobs=$2
module=$(realpath out/x64/glimmerline.scr)

# The step under way and the first command that failed, in files: steps
# that run in a pipeline's subshell name themselves there too.
mkdir -p "$build/bench"
rm -f "$build/bench/step" "$build/bench/failed"
step() { printf '%s\n' "$1" >"$build/bench/step"; }
failed() {  # status command line
  # A command substitution runs without -e: what fails in one ends nothing
  # (the command around it says so when it does).
  [[ $- == *e* ]] || return 0
  [ -s "$build/bench/failed" ] || printf '"%s" (line %s) ended with status %s\n' "$2" "$3" "$1" >"$build/bench/failed"
}
trap 'failed $? "$BASH_COMMAND" $LINENO' ERR
# Says why a step cannot go on, and ends it.
fail() {
  [ -s "$build/bench/failed" ] || printf '%s\n' "$1" >"$build/bench/failed"
  exit 1
}

state="$build/bench/wine"
# A set-up of one screen: a layout left by a step that ended before its
# own clean-up (or by an older bench) would split the screen into heads.
setup() {
  tests/harness/wine-teardown.sh "$state"
  rm -rf "$state/xinerama"
  tests/harness/wine-setup.sh "$state" "$1"
}
finish() {
  local status=$?
  tests/harness/wine-teardown.sh "$state"
  rm -rf "$state/xinerama"
  if [ -s "$build/bench/failed" ]; then
    echo "bench: the step \"$(cat "$build/bench/step")\" failed: $(cat "$build/bench/failed")" >&2
  fi
  exit "$status"
}
trap finish EXIT

step "the build of the benchmarks"
cmake -S . -B "$build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERLINE_TESTS=OFF \
  -DGLIMMERLINE_BENCHMARKS=ON >/dev/null
cmake --build "$build/bench" -j "$jobs" --target benchmarks | tee "$build/bench/benchmarks.log"
cmake --build "$build/bench" -j "$jobs" --target glimmerline glimmerline_frame_count glimmerline_load_timing >/dev/null

step "the Linux program's load timing"
"$build/bench/x11/glimmerline_load_timing" | tee "$build/bench/linux-load.log"

step "the Wine set-up at 3840 x 2160"
setup 3840x2160x24
step "the load timing"
tests/harness/wine-run.sh "$state" "$build/x64/saver/load_timing.exe" | tr -d '\r' | tee "$build/bench/load.log"
step "the start to a covered screen"
tests/harness/wine-run.sh "$state" "$build/x64/saver/cover_timing.exe" "Z:${module//\//\\}" | tr -d '\r' |
  tee "$build/bench/cover.log"
step "the frame timing"
tests/harness/wine-run.sh "$state" "$build/x64/fader/frame_timing.exe" | tr -d '\r' | tee "$build/bench/frame.log"

# Processor time of the saver process, and of the X server and the Wine
# server together (every call of the saver costs time in both), while the
# saver fades one line of 28-point text into the next (fade delay 1, fade
# step 1) for 20 seconds, in percent of one core, from the clock ticks that
# /proc/<pid>/stat counts for each.
lines="$build/bench/lines.txt"
for i in $(seq 1 20); do printf 'Line %d of the text, fading into the next one\r\n' "$i"; done >"$lines"
# Clock ticks (user and system) of the given processes so far, together.
ticks() { local pid; for pid; do cat "/proc/$pid/stat"; done | awk '{ t += $14 + $15 } END { print t + 0 }'; }
# The Wine server of this bench's own prefix.
wine_server() {
  local pid
  for pid in $(pgrep -x wineserver64; pgrep -x wineserver); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$state/prefix" && { echo "$pid"; return; }
  done
}
cpu_share() {  # label line-delay [monitors-setting]
  local key='HKCU\Software\Brindlewood\Glimmerline' name value type
  step "$1"
  tests/harness/wine-run.sh "$state" reg delete "$key" /f >/dev/null 2>&1 || true
  for setting in "Filename REG_SZ Z:${lines//\//\\}" "Color REG_DWORD 0" "FontBold REG_DWORD 0" \
    "FontColor REG_DWORD 0xFFFF00" "FontItalic REG_DWORD 0" "FontName REG_SZ Tahoma" "FontSize REG_DWORD 28" \
    "FadeDelay REG_DWORD 1" "FadeStep REG_DWORD 1" "LineDelay REG_DWORD $2" "LineIndex REG_DWORD 0xFFFFFFFF" \
    "Monitors REG_DWORD ${3:-0}"; do
    read -r name type value <<<"$setting"
    tests/harness/wine-run.sh "$state" reg add "$key" /v "$name" /t "$type" /d "$value" /f >/dev/null
  done
  tests/harness/wine-run.sh "$state" "$module" /s &
  local saver=$! servers
  sleep 4  # started, the file read, the first line fading in
  kill -0 "$saver" 2>/dev/null || fail "the saver ended within 4 s of its start"
  servers="$(cat "$state/xvfb.pid") $(wine_server)"
  [ "$servers" != "$(cat "$state/xvfb.pid") " ] || fail "no Wine server of the prefix $state/prefix runs"
  local s0 x0 t0 s1 x1 t1
  s0=$(ticks "$saver"); x0=$(ticks $servers); t0=$(date +%s.%N)
  sleep 20
  s1=$(ticks "$saver"); x1=$(ticks $servers); t1=$(date +%s.%N)
  kill "$saver"
  wait "$saver" 2>/dev/null || true
  awk -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" -v label="$1" \
    'BEGIN { t = t1 - t0
            printf "%s: saver %.1f %% of a core, X server and Wine server %.1f %%\n", label, 100 * s / hz / t, 100 * x / hz / t }'
}
{
  cpu_share "processor time at 3840 x 2160, line delay 1 s" 1
  cpu_share "processor time at 3840 x 2160, line delay 0" 0
  step "the Wine set-up at 1920 x 1080"
  setup 1920x1080x24 >/dev/null
  cpu_share "processor time at 1920 x 1080, line delay 1 s" 1
  cpu_share "processor time at 1920 x 1080, line delay 0" 0
  # Three monitors side by side on one wide screen, through the tests'
  # own screen layout library, in a subshell whose end, however it comes,
  # takes the layout with it.
  (
    trap 'tests/harness/wine-teardown.sh "$state"; rm -rf "$state/xinerama"' EXIT
    step "the Wine set-up of three monitors"
    tests/harness/wine-teardown.sh "$state"
    tests/harness/wine-setup-monitors.sh "$state" 5760x1080x24 0,0,1920,1080/1920,0,1920,1080/3840,0,1920,1080 \
      "$build/x64/tests/e2e/monitors/libXinerama.so.1" >/dev/null
    cpu_share "processor time on three 1920 x 1080 monitors, a line of its own on each, line delay 1 s" 1 2
  )
} | tee "$build/bench/cpu.log"

# The X11 program beside XScreenSaver's own text hack, fontglide, each alone
# on a 3840 x 2160 Xvfb screen of its own, drawing in the root window: the
# processor time of the hack and of the X server together over 20 seconds,
# in percent of a core, and per frame put on the screen (X RECORD counts
# them: glimmerline's shared-memory images, fontglide's buffer swaps).
linux_share() {  # label command...
  local label=$1 dir=$build/bench/linux number root counter
  shift
  step "$label"
  mkdir -p "$dir"
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
  server=$!
  # Runs in the pipeline's subshell: a step that fails there ends it, and
  # this takes the server and the hack with it.
  trap 'kill ${hack:-} $server 2>/dev/null' EXIT
  for _ in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
  number=$(cat "$dir/display")
  DISPLAY=:$number XDG_STATE_HOME=$dir/state "$@" &
  hack=$!
  sleep 3  # started, the file read, the first line on its way
  root=$(DISPLAY=:$number xwininfo -root | awk '/Window id/ { print $4 }')
  DISPLAY=:$number "$build/bench/x11/glimmerline_frame_count" 20 "$root" >"$dir/frames" &
  counter=$!
  local s0 x0 t0 s1 x1 t1
  s0=$(ticks "$hack"); x0=$(ticks "$server"); t0=$(date +%s.%N)
  wait "$counter"
  s1=$(ticks "$hack"); x1=$(ticks "$server"); t1=$(date +%s.%N)
  kill "$hack"
  wait "$hack" 2>/dev/null || true
  kill "$server"
  wait "$server" 2>/dev/null || true
  trap - EXIT
  awk -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" -v label="$label" \
    -v frames="$(sed -n 's/^frames //p' "$dir/frames")" \
    'BEGIN { t = t1 - t0; cpu = (s + x) / hz
            printf "%s: %.1f %% of a core with the X server (the hack %.1f %%, the X server %.1f %%), %d frames, %.2f ms of processor time a frame\n",
                   label, 100 * cpu / t, 100 * s / hz / t, 100 * x / hz / t, frames, frames ? 1000 * cpu / frames : 0 }'
}
{
  linux_share "glimmerline at 3840 x 2160, line delay 1 s" "$build/bench/x11/glimmerline" --root --file "$lines" \
    --font "Sans 28" --fade-delay 1 --fade-step 1 --line-delay 1
  linux_share "fontglide at 3840 x 2160" /usr/libexec/xscreensaver/fontglide --root
  # A one-line file changing into itself every second in one frame (fade
  # step 100): still, each change repaints the text's box; drifting, the
  # box it leaves and the one it takes, at a new place each time (a step
  # at rest, a pixel every 20 s, costs the same repaint, only rarer).
  printf 'One line that stays, shown all day\n' >"$build/bench/one-line.txt"
  for drift in --no-drift --drift; do
    linux_share "glimmerline at 3840 x 2160, one line, line delay 0, fade step 100, $drift" \
      "$build/bench/x11/glimmerline" --root --file "$build/bench/one-line.txt" --font "Sans 28" --fade-step 100 \
      --line-delay 0 $drift
  done
} | tee "$build/bench/linux.log"

step "the summary"
tile=$(grep '^tile/memcpy:' "$build/bench/frame.log" | tail -n 1)
paragraph=$(grep '^paragraph/memcpy:' "$build/bench/frame.log" | tail -n 1)
blend=$(grep '^blend/memcpy:' "$build/bench/benchmarks.log" | tail -n 1)
frame=$(grep '^frame/memcpy:' "$build/bench/frame.log" | tail -n 1)
tick=$(grep '^tick/full:' "$build/bench/frame.log" | tail -n 1)
uncut=$(grep '^longest uncut line' "$build/bench/frame.log" | tail -n 1)
kernel=$(sed -n 's/^blend kernel: //p' "$build/bench/frame.log" | tail -n 1)
saver=$(sed -n 's/^processor time at 3840 x 2160, line delay 1 s: saver \([0-9.]*\) %.*/\1/p' "$build/bench/cpu.log")
monitors=$(sed -n 's/^processor time on three .*line delay 1 s: saver \([0-9.]*\) %.*/\1/p' "$build/bench/cpu.log")
linux=$(sed -n 's/^glimmerline at 3840 x 2160, line delay 1 s: \([0-9.]*\) %.*/\1/p' "$build/bench/linux.log")
# The fastest kernel the processor is listed for, asked apart from the
# timing program, which asks the processor itself.
listed=plain
for feature in sse2 ssse3 avx2; do
  grep -m 1 '^flags' /proc/cpuinfo | grep -qw "$feature" && listed=$feature
done
load=$(grep '^utf8/ascii load:' "$build/bench/load.log" | tail -n 1)
cover=$(grep '^cover 50 MB - 1 KB:' "$build/bench/cover.log" | tail -n 1 | sed 's/ ms$//')
held=$(grep '^utf8 lines/file:' "$build/bench/load.log" | tail -n 1)
first=$(grep '^first line 50 MB - 1 KB:' "$build/bench/cover.log" | tail -n 1 | sed 's/ ms$//')
linux_held=$(grep '^linux utf8 lines/file:' "$build/bench/linux-load.log" | tail -n 1)
linux_first=$(grep '^linux first line 50 MB - 1 KB:' "$build/bench/linux-load.log" | tail -n 1 | sed 's/ ms$//')
# The goals: a tiled background at most 2 times a copy of the frame, a
# blend at most 1.5 times; a transition frame of one line at most 0.25
# times, of a three-line paragraph at most 0.5 times. A UTF-8 file in
# three scripts loads within 1.5 times the time of an ASCII one of the
# same size, and its lines hold at most 1.2 times the file (the text as
# read and where each line starts), on Windows and on Linux. The screen is
# covered as soon with a 50 MB file as with one of 1 KB, give or take
# 500 ms of noise: the window never waits for the file; the 50 MB file's
# first line comes at most 300 ms after the 1 KB file's, on both. A tick's frame
# costs at most 0.05 times a frame of the whole control. The saver's share
# of a core at 3840 x 2160 (line delay 1 s), and on three monitors of
# 1920 x 1080 with a line each, stays under 5 %.
status=0
miss() { awk -v r="${1#*: }" -v goal="$2" 'BEGIN { exit !(r > goal) }'; }
miss "$tile" 2 && { echo "bench: tiling misses its goal of 2" >&2; status=1; }
miss "$paragraph" 0.5 && { echo "bench: the paragraph's frame misses its goal of 0.5" >&2; status=1; }
miss "$load" 1.5 && { echo "bench: the UTF-8 load misses its goal of 1.5" >&2; status=1; }
miss "$held" 1.2 && { echo "bench: the UTF-8 lines miss their goal of 1.2" >&2; status=1; }
miss "$linux_held" 1.2 && { echo "bench: the Linux program's UTF-8 lines miss their goal of 1.2" >&2; status=1; }
miss "${first:-first: 100000}" 300 &&
  { echo "bench: the first line comes ${first#*: } ms later with a 50 MB file than with 1 KB, not within 300" >&2; status=1; }
miss "${linux_first:-first: 100000}" 300 &&
  { echo "bench: the Linux program's first line comes ${linux_first#*: } ms later with a 50 MB file than with 1 KB, not within 300" >&2
    status=1; }
miss "${cover:-cover: 100000}" 500 &&
  { echo "bench: the screen is covered ${cover#*: } ms later with a 50 MB file than with 1 KB, not within 500" >&2; status=1; }
miss "$blend" 1.5 && { echo "bench: the blend misses its goal of 1.5" >&2; status=1; }
miss "$frame" 0.25 && { echo "bench: the frame misses its goal of 0.25" >&2; status=1; }
miss "$tick" 0.05 && { echo "bench: a tick's frame misses its goal of 0.05 of the whole control's" >&2; status=1; }
awk -v p="${saver:-100}" 'BEGIN { exit !(p >= 5) }' &&
  { echo "bench: the saver takes ${saver:-an unknown} % of a core at 3840 x 2160, not under 5 %" >&2; status=1; }
awk -v p="${monitors:-100}" 'BEGIN { exit !(p >= 5) }' &&
  { echo "bench: the saver takes ${monitors:-an unknown} % of a core on three monitors, not under 5 %" >&2; status=1; }
awk -v p="${linux:-100}" 'BEGIN { exit !(p >= 5) }' &&
  { echo "bench: glimmerline takes ${linux:-an unknown} % of a core with the X server at 3840 x 2160, not under 5 %" >&2
    status=1; }
[ "$kernel" = "$listed" ] ||
  { echo "bench: the blend runs the ${kernel:-unknown} kernel, the processor is listed for $listed" >&2; status=1; }
echo
grep '^start to covered screen' "$build/bench/cover.log"
cat "$build/bench/cpu.log"
cat "$build/bench/linux.log"
echo "$tile"
echo "$paragraph"
echo "$load"
echo "$held"
echo "$linux_held"
grep '^cover 50 MB - 1 KB:' "$build/bench/cover.log" | tail -n 1
grep '^first line 50 MB - 1 KB:' "$build/bench/cover.log" | tail -n 1
echo "$linux_first"
echo "$blend"
echo "$frame"
echo "$tick"
echo "$uncut"
echo "blend kernel: $kernel (the processor is listed for $listed)"
exit $status
