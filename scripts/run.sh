#!/usr/bin/env bash
# Installs missing dependencies, builds the player and runs the app.
# Extra arguments go to the player (see: build/callsim --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target callsim
exec build/callsim "$@"
