# Sourced by the harness's scripts with $state set: when the state holds a
# layout of several monitors (wine-setup-monitors.sh), every wine command
# of that prefix loads the test's own screen layout library, which reports
# those heads.
if [ -s "$state/xinerama/heads" ]; then
  export LD_LIBRARY_PATH="$state/xinerama${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  GLIMMERLINE_HEADS=$(cat "$state/xinerama/heads")
  export GLIMMERLINE_HEADS
fi
