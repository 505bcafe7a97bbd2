#!/usr/bin/env bash
# The engine core and everything built over it reach SDL, FFmpeg, libyuv and libcurl only through the
# backends in engine/backend/ (and their tests in tests/engine/backend/): fails naming every other file that
# includes one of their headers. The build runs it (target callsim_layers). The other places are the bare
# libraries measured as the backends' baselines: bench/baseline/ (behind headers free of them) and
# bench/web/ (the same in the browser, built by bench/web/decode.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL2?/|SDL_|libav|libsw|libyuv/|curl/)'
found=$(grep -rlE "$pattern" --include='*.cpp' --include='*.h' \
            app engine framework playerdata screens sdk tooling tsdk util fuzz tests bench |
            grep -Ev '^((tests/)?engine/backend/|bench/baseline/|bench/web/)' || true)
if [[ -n "$found" ]]; then
    echo "check-layers: these files include a media, window or network library's header outside" \
         "engine/backend/; reach it through the engine's interfaces instead (a benchmark of the bare library" \
         "goes in bench/baseline/):" >&2
    echo "$found" | sed 's/^/  /' >&2
    exit 1
fi
