#!/usr/bin/env bash
# The executables given (the engine's and the Parts' tests, the fuzz replays) run over the headless backend
# alone: fails naming each one that loads SDL, FFmpeg, libyuv or libcurl. CTest runs it
# (headless_executables_link_no_media_library).
set -euo pipefail
pattern='lib(SDL2|av(codec|format|util|device|filter)|sw(scale|resample)|yuv|curl)'
status=0
for executable in "$@"; do
    if linked=$(ldd "$executable" | grep -E "$pattern"); then
        echo "check-headless-links: $executable loads a media, window or network library:" >&2
        echo "$linked" | sed 's/^/  /' >&2
        status=1
    fi
done
exit $status
