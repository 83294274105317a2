#!/usr/bin/env bash
# Set-up, build and every test, in the release and the sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

jobs=$(nproc)
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$jobs"
  ctest --test-dir "build/$preset" --output-on-failure -j "$jobs"
done

# ThreadSanitizer: only the allocator and its lock run on several threads, so
# only their tests are built and run here.
echo "== tsan"
cmake --preset tsan >/dev/null
cmake --build build/tsan -j "$jobs" --target runtime_test lock_test
build/tsan/runtime/runtime_test
build/tsan/platform/lock_test
