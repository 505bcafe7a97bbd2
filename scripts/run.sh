#!/usr/bin/env bash
# Installs what building and running the player needs (no test tools), builds the player and runs the app.
# Extra arguments go to the player (see: build/callsim --help).
# A fresh build/ is configured without the tests and benchmarks; one that scripts/test.sh configured keeps
# its settings, so both scripts share the folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ -f build/CMakeCache.txt ] || args+=(-DCALLSIM_TESTS=OFF -DCALLSIM_BENCH=OFF)
cmake -S . -B build "${args[@]}" >/dev/null
cmake --build build -j "$(nproc)" --target callsim callsim_resources
exec build/callsim "$@"
