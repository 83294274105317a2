#!/usr/bin/env bash
# The tests of the viewer.
#
#   run_viewer.sh errors VIEWER PICTURES
#     each wrong use in the table below fails with its status and message
#   run_viewer.sh window VIEWER CHECK PICTURE KEYS SCRATCH
#     under an X display without a window manager (xvfb-run): the viewer
#     replays KEYS while the screen is dumped with xwd until CHECK accepts
#     the dump, and then ends by itself with status 0
set -uo pipefail

errors() {
  local viewer=$1 pictures=$2 failed=0 status expected pattern args err
  # status|message pattern|environment and arguments
  while IFS='|' read -r expected pattern args; do
    err=$(cd "$pictures" && eval "$args" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne "$expected" ] || ! [[ $err =~ $pattern ]]; then
      echo "viewer $args: status $status (not $expected), saying: $err" >&2
      failed=1
    fi
  done <<'TABLE'
1|^viewer: cannot load missing.png: missing$|"$viewer" missing.png
1|^viewer: cannot load back.lst: not a picture$|"$viewer" back.lst
1|^viewer: no video device: |DISPLAY=:31999 SDL_VIDEODRIVER=x11 "$viewer" --frames 1 rgb24.bmp
2|^viewer: --frames takes .*'0'.*usage: viewer|"$viewer" --frames 0 rgb24.bmp
2|^viewer: --frames takes .*'5x'|"$viewer" --frames 5x rgb24.bmp
2|^viewer: --frames needs a value|"$viewer" rgb24.bmp --frames
2|^viewer: --keys takes .*'RXD'|"$viewer" --keys RXD rgb24.bmp
2|^viewer: unknown option --fast|"$viewer" --fast rgb24.bmp
2|^viewer: one picture only, not also pal8.bmp|"$viewer" rgb24.bmp pal8.bmp
TABLE
  return "$failed"
}

window() {
  local viewer=$1 check=$2 picture=$3 keys=$4 scratch=$5
  rm -rf "$scratch" && mkdir -p "$scratch" || return 1
  local shot=$scratch/screen.xwd log=$scratch/check.log said=$scratch/said.log passed=0
  # About five seconds of frames: the keys are replayed within the first
  # ones, the rest leaves time to take the screenshot on a busy machine.
  "$viewer" --frames 300 --keys "$keys" "$picture" &
  local pid=$!
  while sleep 0.2 && kill -0 "$pid" 2>/dev/null; do
    if xwd -root -silent -out "$shot" 2>"$log" && "$check" "$picture" "$shot" "$keys" >"$log" 2>&1
    then
      passed=1
      break
    fi
    # What a check said of a screen taken once the viewer had ended is of
    # no interest.
    kill -0 "$pid" 2>/dev/null && mv "$log" "$said"
  done
  wait "$pid"
  local status=$?
  if [ "$passed" -ne 1 ]; then
    echo "no screenshot matched before the viewer ended; the last check said:" >&2
    cat "$said" >&2
    return 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "the viewer ended with status $status" >&2
    return 1
  fi
}

mode=$1
shift
case "$mode" in
  errors | window) "$mode" "$@" ;;
  *) echo "usage: $0 errors|window ARGS..." >&2; exit 2 ;;
esac
