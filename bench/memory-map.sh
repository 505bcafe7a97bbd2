#!/usr/bin/env bash
# Where the window's resident memory is at each stretch of bench_window_memory, beside the bare SDL window
# (bench_bare_window): both run under xvfb-run (when it is there) with BENCH_MEMORY_MAP set, the bare one
# first so that each stretch's table shows it. The tables go to standard error, the .tsv files stay in DIR.
# Usage: bench/memory-map.sh [BUILD_DIR [DIR]]
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build}"
dir="${2:-$(mktemp -d /tmp/memory-map.XXXXXX)}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" BENCH_MEMORY_MAP="$dir"
cmake --build "$build" -j"${BENCH_JOBS:-4}" --target callsim_resources bench_bare_window bench_window_memory >/dev/null

window() {
    if command -v xvfb-run >/dev/null; then
        xvfb-run -a -s "-screen 0 1080x1920x24" "$@"
    else
        env -u DISPLAY -u WAYLAND_DISPLAY "$@"
    fi
}
rm -f "$dir/bare.tsv"
window "$build/bench/bench_bare_window" 2>&1 | grep -v '^\[info\]\|^> '
window "$build/bench/bench_window_memory" 2>&1 | grep -v '^\[info\]\|^> '
echo "tables kept in $dir"
