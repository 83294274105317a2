#!/usr/bin/env bash
# Set-up and build of the batch tool alone (in build/run, apart from the
# builds of test.sh), then a run of it on a copy of examples/.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run
cmake --preset run >/dev/null
cmake --build build/run -j "$(nproc)" --target dusk-batch >/dev/null

out=build/examples
rm -rf "$out"
cp -r examples "$out"
(cd "$out" && ../run/app/dusk-batch)
echo "The outputs are in $(pwd)/$out:"
ls "$out" | grep -v -F -x -f <(ls examples) | sed 's/^/  /'
