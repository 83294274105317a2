#!/usr/bin/env bash
# Set-up, then every check in stages: the layout of the sources, the release
# build, the Python module's wheel installed into a fresh environment, the
# sanitizer and 32-bit Windows (under Wine) builds with all their tests,
# ThreadSanitizer, short fuzz runs, the clang build and the API reference.
# A failed stage does not stop the later ones; the run ends with one line per stage and a verdict,
# and fails when any stage failed.
#
#   ./test.sh [STAGE...]    the stages named, in this order (default: all)
#   JOBS=N ./test.sh        N build and test jobs (default: every processor)
set -uo pipefail
cd "$(dirname "$0")"

all_stages=(format release wheel asan win32 tsan fuzz clang docs)
stages=("${all_stages[@]}")
if [ $# -gt 0 ]; then
  for name in "$@"; do
    [[ " ${all_stages[*]} " == *" $name "* ]] ||
      { echo "test.sh: unknown stage $name (stages: ${all_stages[*]})" >&2; exit 2; }
  done
  stages=()
  for name in "${all_stages[@]}"; do
    [[ " $* " == *" $name "* ]] && stages+=("$name")
  done
fi

scripts/install-deps.sh run test windows || exit 1

jobs=${JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A configured build with every target built and every test run; a stage may
# set ctest_options first.
ctest_options=()
build_and_test() {
  local preset=$1
  shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build "build/$preset" -j "$jobs"
  ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" "${ctest_options[@]}"
}

# The Python module is built for, and tested by, the interpreter whose
# pytest and numpy scripts/install-deps.sh installs, whatever python3 comes
# first on the PATH.
python=(-DPython_EXECUTABLE=/usr/bin/python3)
stage_release() { build_and_test release "${python[@]}"; }
stage_asan() { build_and_test asan; }
stage_clang() { build_and_test clang "${python[@]}"; }

# The Python module's wheel, built by its own backend and installed with pip
# --no-index into fresh virtual environments, its tests run against it.
stage_wheel() { CMAKE_BUILD_PARALLEL_LEVEL=$jobs python/check_wheel.sh /usr/bin/python3; }

# The Windows build compares its batch outputs with the release build's.
# Wine now and then loses a test process while it starts under load; a test
# that fails is run again, and fails the stage only when it fails twice.
stage_win32() {
  ctest_options=(--repeat until-pass:2)
  build_and_test win32 -DDUSK_LINUX_BATCH_TOOL="$PWD/build/release/app/dusk-batch"
}

# ThreadSanitizer: the tests labelled threads, those of the code that runs
# on several threads (the batch engine's workers, in the library and in the
# batch tool, file access, the rate tables and the picture limit).
stage_tsan() {
  cmake --preset tsan >/dev/null
  cmake --build build/tsan -j "$jobs" --target tests_threads
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads
}

# Short fuzz runs: every fuzz target a few seconds from its seed corpus,
# with new inputs kept in a scratch folder so the corpus stays as committed.
stage_fuzz() {
  cmake --preset fuzz >/dev/null
  cmake --build build/fuzz -j "$jobs"
  local corpus name target failed=0
  for corpus in fuzz/corpus/*/; do
    name=$(basename "$corpus")
    target="build/fuzz/fuzz/$name"
    [ -x "$target" ] || continue
    mkdir -p "$scratch/fuzz/$name"
    # Slow or crashing inputs go into the scratch folder, not the checkout.
    if ! "$target" -max_total_time=5 -print_final_stats=0 -artifact_prefix="$scratch/fuzz/$name-" \
        "$scratch/fuzz/$name" "$corpus" \
        >"$scratch/fuzz/$name.log" 2>&1; then
      cat "$scratch/fuzz/$name.log"
      echo "fuzz target $name failed" >&2
      failed=1
      continue
    fi
    echo "$name: $(grep -o 'Done [0-9]* runs' "$scratch/fuzz/$name.log")"
  done
  return "$failed"
}

# Every C and C++ source as .clang-format lays it out (the fuzz corpora are
# data, not sources).
stage_format() {
  git ls-files -z '*.c' '*.cpp' '*.h' ':!:fuzz/corpus/*' |
    xargs -0 clang-format --dry-run -Werror
}

# The API reference; a documentation warning fails the target, and the
# links in its table headers must be readable in a browser.
stage_docs() {
  cmake --preset release >/dev/null
  cmake --build build/release --target docs
  docs/check_contrast.sh build/release/docs/html
}

summary=()
failed=()
total_start=$SECONDS
for stage in "${stages[@]}"; do
  echo "== $stage"
  start=$SECONDS
  # A subshell of its own, so that set -e ends the stage at its first
  # failing command and only the stage.
  (set -e; "stage_$stage")
  status=$?
  verdict=passed
  if [ "$status" -ne 0 ]; then
    verdict=failed
    failed+=("$stage")
  fi
  summary+=("$(printf '%-8s %-6s %5d s' "$stage" "$verdict" $((SECONDS - start)))")
done

echo "== summary"
printf '%s\n' "${summary[@]}"
elapsed=$((SECONDS - total_start))
if [ ${#failed[@]} -eq 0 ]; then
  echo "test.sh: passed (${#stages[@]} stages, $elapsed s)"
else
  echo "test.sh: FAILED: ${failed[*]} (${#failed[@]} of ${#stages[@]} stages failed, $elapsed s)"
  exit 1
fi
