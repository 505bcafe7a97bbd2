#!/usr/bin/env bash
# Makes docs/screenshots/*.png, one picture of each screen, by walking the app headless with the player's
# driver (fixed seed and clock, advertisements off so every tap moves on at once) and its screenshot command.
# The pictures are drawn at the device's 1080 x 1920 and kept at half that size when ImageMagick's convert
# is there. Re-running makes the same pictures.
#   scripts/make-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target callsim callsim_resources

out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# Each "shot NAME" line becomes a screenshot into the temporary folder.
sed "s|^shot \(.*\)$|screenshot $tmp/\1.png|" >"$tmp/walk.txt" <<'WALK'
ad fill off
seconds 1.2
shot loading
seconds 1.0
shot home
tap startBtn
seconds 1.5
shot intro
tap nextBtn
frames 2
tap nextBtn
seconds 1.5
shot menu
tap chatBtn
frames 2
tap Questions/0
seconds 1.2
tap Questions/1
seconds 1.2
tap Questions/3
seconds 1.2
shot chat
tap TopBar/backBtn
frames 2
tap callAudioBtn
seconds 0.5
shot call-audio-incoming
tap startCallBtn
seconds 12.5
shot call-audio
tap stopCallBtn
frames 2
tap callVideoBtn
seconds 0.5
shot call-video-incoming
tap startCallBtn
seconds 7.5
shot call-video
WALK

build/callsim --headless --seed 7 --clock 2026-01-01T09:30:00Z --data-dir "$tmp/data" --script "$tmp/walk.txt" \
  >"$tmp/log.txt"
if grep -E '^(> error|\[error\])' "$tmp/log.txt"; then
  echo "make-screenshots: the walk did not go through; see the lines above" >&2
  exit 1
fi

im=/usr/bin/convert
for shot in "$tmp"/*.png; do
  name=$(basename "$shot")
  if [ -x "$im" ]; then
    "$im" "$shot" -resize 50% -strip -define png:exclude-chunks=date,time "$out/$name"
  else
    cp "$shot" "$out/$name"
  fi
done
ls "$out"
