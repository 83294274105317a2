#!/bin/sh
# Runs a Windows program under Wine without a display, in a prefix of its own.
# usage: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# The prefix is created on first use, once even when many tests start at once.
set -eu
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no .NET or browser installers
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i' >/dev/null 2>&1
fi
exec wine "$@"
