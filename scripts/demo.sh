#!/usr/bin/env bash
# Shows the saver: stores demo settings (a sample text file of our own, in
# UTF-8 with lines in other scripts too) in a Wine prefix of the demo's own,
# then runs the module in saver mode. On the current X display it runs until
# a key, a click or a mouse move ends it; with no display it runs for a few
# seconds on an Xvfb of its own and saves an animated GIF and a still of it
# under out/demo/.
set -euo pipefail
module=$(realpath "$1")
state=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../out/demo"
mkdir -p "$state" "$out"

# As in the test harness: file names in every script, code page 1252.
export LC_ALL=C.UTF-8
export WINEPREFIX="$state/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  own_display=false
else
  own_display=true
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display" >"$state/xvfb.log" 2>&1 </dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$state/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(tr -d '\n' <"$state/display")"
fi

[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
key='HKCU\Software\Brindlewood\Glimmerline'
text="Z:$(realpath "$here/demo-lines.txt")"
wine reg delete "$key" /f >/dev/null 2>&1 || true
add() { wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null; }
add Filename REG_SZ "${text//\//\\}"
add Color REG_DWORD 0x00301808       # deep blue
add FontBold REG_DWORD 1
add FontColor REG_DWORD 0x00FFE080   # light aqua
add FontItalic REG_DWORD 0
add FontName REG_SZ "WenQuanYi Micro Hei"  # Latin, Greek, Cyrillic and Japanese
add FontSize REG_DWORD 30
add FadeDelay REG_DWORD 30
add FadeStep REG_DWORD 4
add LineDelay REG_DWORD 2
add LineIndex REG_DWORD 0xFFFFFFFF

if ! $own_display; then
  echo "Glimmerline runs on $DISPLAY: press a key, click or move the mouse to end it."
  wine "$module" /s
  exit 0
fi

echo "Running Glimmerline on an Xvfb of its own and recording it..."
wine "$module" /s &
saver=$!
rm -rf "$state/frames"
mkdir -p "$state/frames"
sleep 1.5
frames=60
start=$(date +%s%N)
for i in $(seq -w 1 $frames); do
  import -window root -resize 50% "$state/frames/$i.png"
done
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
kill "$saver" 2>/dev/null || true
# Play the frames back at the pace they were taken.
delay=$(( elapsed_ms / frames / 10 ))
convert -delay "$delay" -loop 0 "$state/frames/"*.png -layers Optimize "$out/glimmerline.gif"
cp "$state/frames/30.png" "$out/still.png"
echo "Saved $out/glimmerline.gif and $out/still.png"
