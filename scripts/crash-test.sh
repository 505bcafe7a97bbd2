#!/usr/bin/env bash
# The long form of the preferences store's kill test: a writer is killed with SIGKILL KILLS times (default
# 200), during its open and mid-write, and every reopened store must hold exactly the acknowledged writes.
#   scripts/crash-test.sh [KILLS]            builds in build/ and runs the test there
#   BUILD=build-asan scripts/crash-test.sh   uses another build folder (configured already)
# CTest runs the short form (40 kills) of the same test.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=${1:-200}
build=${BUILD:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target engine_tests
CALLSIM_KILLS=$kills "$build/tests/engine_tests" --gtest_filter='PreferencesStore.AKilledWriterLosesNoAcknowledgedWrite'
