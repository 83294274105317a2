#!/usr/bin/env bash
# Set-up and build of the batch tool alone (in build/run, apart from the
# builds of test.sh), then a run of it on a copy of examples/.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run
# The build is quiet unless it fails; then its whole output is shown.
mkdir -p build
log=build/run.log
if ! { cmake --preset run && cmake --build build/run -j "$(nproc)" --target dusk-batch; } \
    >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (its output is in $log)" >&2
  exit 1
fi

out=build/examples
rm -rf "$out"
cp -r examples "$out"
(cd "$out" && ../run/app/dusk-batch)
echo "The outputs are in $(pwd)/$out:"
for file in "$out"/*; do
  name=${file##*/}
  [ -e "examples/$name" ] || echo "  $name"
done
