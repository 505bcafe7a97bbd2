#!/usr/bin/env bash
# Installs missing dependencies, builds and runs the whole test suite through CTest.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
# CALLSIM_WERROR=ON (as CI sets it) makes every warning an error; JOBS=N builds and tests N at a time
# (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

build=build
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  args=(-DCMAKE_BUILD_TYPE=Debug -DCALLSIM_SANITIZE=ON)
fi
args+=(-DCALLSIM_TESTS=ON -DCALLSIM_BENCH=ON "-DCALLSIM_WERROR=${CALLSIM_WERROR:-OFF}")

jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build" "${args[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$jobs"
