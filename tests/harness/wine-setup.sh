#!/bin/sh
# Test fixture: a fresh Wine prefix inside the build tree and an Xvfb display
# of our own on a free display number. wine-teardown.sh stops exactly these.
# An optional second argument gives the screen (default 1024x768x24).
set -eu
state=$1
screen=${2:-1024x768x24}
here=$(dirname "$0")
mkdir -p "$state"
"$here/wine-teardown.sh" "$state"
rm -rf "$state/prefix" "$state/display"

# Xvfb picks a free display itself and tells its number on descriptor 3. A
# server started just as another one of this machine ends may find its
# display taken after all and give up: then it is started again.
start_xvfb() {
  rm -f "$state/display.new"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$state/display.new" >"$state/xvfb.log" 2>&1 </dev/null &
  echo $! >"$state/xvfb.pid"
  i=0
  while [ ! -s "$state/display.new" ]; do
    i=$((i + 1))
    if [ $i -gt 300 ] || ! kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
  done
}
attempt=1
until start_xvfb; do
  if [ $attempt -ge 3 ]; then
    echo "Xvfb did not start:" >&2
    cat "$state/xvfb.log" >&2
    exit 1
  fi
  "$here/wine-teardown.sh" "$state"
  attempt=$((attempt + 1))
done
tr -d '\n' <"$state/display.new" >"$state/display"
rm -f "$state/display.new"

export LC_ALL=C.UTF-8  # as wine-run.sh says
export WINEPREFIX="$state/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
export DISPLAY=":$(cat "$state/display")"
# Several monitors (wine-setup-monitors.sh): Wine's desktop process reads
# the layout when the first wine command starts it, so from the first one on.
. "$here/monitors.sh"
failed() {
  echo "$1:" >&2
  cat "$state/wineboot.log" >&2
  exit 1
}
wineboot -i >"$state/wineboot.log" 2>&1 || failed "wineboot failed"
# A font named in Cyrillic and Japanese, as a user's fonts may be: Wine's
# font replacements give Liberation Mono this second name.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Глиммер 等幅' /d 'Liberation Mono' /f \
  >>"$state/wineboot.log" 2>&1 || failed "The font's second name was not stored"
if [ -n "${GLIMMERLINE_HEADS:-}" ]; then
  # Without RandR, Wine asks the screen layout library for the monitors.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f \
    >>"$state/wineboot.log" 2>&1 || failed "Wine was not told to leave RandR"
fi
wineserver -w
echo "Wine prefix $WINEPREFIX ready on display $DISPLAY"
