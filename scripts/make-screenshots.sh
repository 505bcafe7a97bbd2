#!/usr/bin/env bash
# Makes docs/screenshots/*.png, one picture of each screen, by walking the app headless with the player's
# driver (fixed seed and clock, advertisements off so every tap moves on at once) and its screenshot command.
# The pictures are drawn at the device's 1080 x 1920 and kept at half that size when ImageMagick's convert
# is there; docs/screenshots/shapes/ gets one contact sheet per window shape (9:16, 3:4, 1:1, 16:9 and the
# smallest window, 360 x 480) when its montage is. Re-running makes the same pictures.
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

# The walk the screenshot test takes too: each "shot NAME" line becomes a screenshot into the temporary
# folder; the test's own "check" pictures are left out.
sed -e "s|^shot \(.*\)$|screenshot $tmp/\1.png|" -e '/^check /d' scripts/screens.walk >"$tmp/walk.txt"

mkdir -p "$tmp/data"
cp tests/data/pictures/caller.jpg "$tmp/data/"
build/callsim --headless --seed 7 --clock 2026-01-01T09:30:00Z --data-dir "$tmp/data" --script "$tmp/walk.txt" \
  >"$tmp/log.txt"
if grep -E '^(> error|\[error\])' "$tmp/log.txt"; then
  echo "make-screenshots: the walk did not go through; see the lines above" >&2
  exit 1
fi

# The same screens (the first intro page among them) and the Gallery's picker wheel mid-spin at five window
# shapes, one contact sheet a shape
# (docs/screenshots/shapes/), drawn with the driver's "screen" command as a resized window draws them.
shapes="9x16:1080:1920 3x4:1080:1440 1x1:1080:1080 16x9:1920:1080 360x480:360:480"
for shape in $shapes; do
  IFS=: read -r name width height <<<"$shape"
  mkdir -p "$tmp/$name"
  sed "s|^shot \(.*\)$|screenshot $tmp/$name/\1.png|" >"$tmp/$name/walk.txt" <<WALK
screen $width $height
ad fill off
seconds 2.4
shot 1-home
tap startBtn
seconds 1.5
shot 2-intro
tap nextBtn
frames 2
tap nextBtn
seconds 1.5
shot 3-menu
tap chatBtn
frames 2
tap Questions/0
seconds 1.2
tap Questions/1
seconds 1.2
shot 4-chat
tap TopBar/backBtn
frames 2
tap callAudioBtn
seconds 0.5
shot 5-call-audio-incoming
tap startCallBtn
seconds 2
shot 6-call-audio
tap stopCallBtn
frames 2
tap callVideoBtn
seconds 0.5
shot 7-call-video-incoming
tap startCallBtn
seconds 2
shot 8-call-video
WALK
  sed "s|^shot \(.*\)$|screenshot $tmp/$name/\1.png|" >"$tmp/$name/wheel.txt" <<WALK
screen $width $height
seconds 1.5
tap DemoView2/Next
frames 2
tap DemoView1/Next
frames 2
tap buttonFreeSpin
seconds 0.6
shot 9-wheel-spinning
WALK
  build/callsim --headless --seed 7 --clock 2026-01-01T09:30:00Z --data-dir "$tmp/$name/data" \
    --script "$tmp/$name/walk.txt" >"$tmp/$name/log.txt"
  build/callsim --headless --scene Gallery --seed 7 --clock 2026-01-01T09:30:00Z \
    --data-dir "$tmp/$name/gallery-data" --script "$tmp/$name/wheel.txt" >>"$tmp/$name/log.txt"
  if grep -E '^(> error|\[error\])' "$tmp/$name/log.txt"; then
    echo "make-screenshots: the $name walk did not go through; see the lines above" >&2
    exit 1
  fi
done

im=/usr/bin/convert
if [ -x /usr/bin/montage ]; then
  mkdir -p "$out/shapes"
  for shape in $shapes; do
    name=${shape%%:*}
    /usr/bin/montage "$tmp/$name"/[1-9]-*.png -tile 5x2 -geometry 320x320+4+4 -background "#3a3a3a" -strip \
      -define png:exclude-chunks=date,time "$out/shapes/$name.png"
  done
else
  echo "make-screenshots: ImageMagick's montage is not installed; no contact sheets of the window shapes" >&2
fi
for shot in "$tmp"/*.png; do
  name=$(basename "$shot")
  if [ -x "$im" ]; then
    "$im" "$shot" -resize 50% -strip -define png:exclude-chunks=date,time "$out/$name"
  else
    cp "$shot" "$out/$name"
  fi
done
ls "$out" "$out/shapes"
