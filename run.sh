#!/usr/bin/env bash
# Set-up, build, and the batch tool run on a copy of examples/.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build build/release -j "$(nproc)" --target dusk-batch >/dev/null

out=build/examples
rm -rf "$out"
cp -r examples "$out"
(cd "$out" && ../release/app/dusk-batch)
echo "The outputs are in $(pwd)/$out:"
ls "$out" | grep -v -F -x -f <(ls examples) | sed 's/^/  /'
