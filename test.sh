#!/usr/bin/env bash
# Set-up, build and every test, in the release and the sanitizer builds, and
# in the 32-bit Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

jobs=$(nproc)
for preset in release asan win32; do
  echo "== $preset"
  # The Windows build compares its batch outputs with the release build's.
  options=()
  [ "$preset" = win32 ] && options=(-DDUSK_LINUX_BATCH_TOOL="$PWD/build/release/app/dusk-batch")
  cmake --preset "$preset" "${options[@]}" >/dev/null
  cmake --build "build/$preset" -j "$jobs"
  # Wine now and then loses a test process while it starts under load; a
  # test that fails is run again, and fails the step only when it fails twice.
  repeat=()
  [ "$preset" = win32 ] && repeat=(--repeat until-pass:2)
  ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" "${repeat[@]}"
done

# ThreadSanitizer: the tests of the code that runs on several threads, the
# batch engine's workers included (in the library and in the batch tool).
echo "== tsan"
cmake --preset tsan >/dev/null
cmake --build build/tsan -j "$jobs" --target runtime_test lock_test batch_test app_test \
  dusk-batch plugin_batch_test
build/tsan/runtime/runtime_test
build/tsan/dusk/platform/lock_test
(cd build/tsan/dusk/batch && ./batch_test)
(cd build/tsan/app && ./app_test)
(cd build/tsan/dusk/image && ./plugin_batch_test)
# The library's own state under threads: file access, the rate tables and
# the picture limit.
cmake --build build/tsan -j "$jobs" --target library_threads_test picture_size_test
build/tsan/tests/threads/library_threads_test
build/tsan/dusk/platform/picture_size_test

# Short fuzz runs: every fuzz target a few seconds from its seed corpus,
# with new inputs kept in a scratch folder so the corpus stays as committed.
echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$jobs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  target="build/fuzz/fuzz/$name"
  [ -x "$target" ] || continue
  mkdir -p "$scratch/$name"
  if ! "$target" -max_total_time=5 -print_final_stats=0 "$scratch/$name" "$corpus" \
      >"$scratch/$name.log" 2>&1; then
    cat "$scratch/$name.log"
    echo "fuzz target $name failed" >&2
    exit 1
  fi
  echo "$name: $(grep -o 'Done [0-9]* runs' "$scratch/$name.log")"
done
