#!/usr/bin/env bash
# Makes the small pictures the photo tests read (a landscape PNG and JPEG from ffmpeg's test source), in
# this folder. The build does not run it; the files are kept in the repo.
set -euo pipefail
cd "$(dirname "$0")"
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=96x64:rate=1 -frames:v 1 photo.png
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=96x64:rate=1 -frames:v 1 -q:v 3 photo.jpg
