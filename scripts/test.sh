#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole suite twice: a normal build, and a build
# under AddressSanitizer and UndefinedBehaviorSanitizer. Tests run beside a real keyring. Compiler
# warnings are errors, and files that clang-format would change fail the run (after the tests, so one
# run shows both).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

format_status=0
./scripts/check-format.sh || format_status=$?

jobs=$(nproc)
run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && dbus-run-session -- ../../scripts/with-keyring.sh \
     ctest --output-on-failure --no-tests=error -j "$jobs")
}

run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELK_SANITIZE=OFF -DQELK_BUILD_TESTS=ON \
  -DQELK_BUILD_BENCHMARKS=ON -DQELK_WARNINGS_AS_ERRORS=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQELK_SANITIZE=ON -DQELK_BUILD_TESTS=ON \
  -DQELK_BUILD_BENCHMARKS=OFF -DQELK_WARNINGS_AS_ERRORS=ON
echo "all tests passed (normal and sanitized builds)"
if [ "$format_status" -ne 0 ]; then
  echo "but the files listed by check-format above need clang-format" >&2
  exit "$format_status"
fi
