#!/usr/bin/env bash
# Makes the app's packaged pictures, sounds and videos under Resources/ (the outputs are committed; the app
# only reads them). Generating needs Debian's ffmpeg, sox, espeak-ng and imagemagick, which this installs
# when missing (as root); none of them is needed to build or run the app. Re-running makes the same files.
#   scripts/make-media.sh
set -euo pipefail
cd "$(dirname "$0")/.."

tools=(ffmpeg sox espeak-ng imagemagick)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}; install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# ImageMagick's own convert, not a same-named command earlier on the PATH.
im=/usr/bin/convert
[ -x "$im" ] || im=$(command -v convert-im6.q16)

res=Resources
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$res/Sprites" "$res/Sounds" "$res/Videos"

# PNGs without time stamps or other chunks that change on every run.
png() { "$im" "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "${@: -1}"; }

# --- Pictures -------------------------------------------------------------------------------------------
# Widget shapes are white so that each widget's colour tints them.
png -size 256x96 xc:none -fill white -draw "roundrectangle 0,0 255,95 48,48" "$res/Sprites/button.png"
png -size 256x256 xc:none -fill white -draw "roundrectangle 0,0 255,255 40,40" "$res/Sprites/panel.png"
png -size 256x256 xc:none -fill white -draw "circle 128,128 128,1" "$res/Sprites/circle.png"
png -size 256x32 xc:none -fill white -draw "roundrectangle 0,0 255,31 16,16" "$res/Sprites/bar.png"

# The contact, Quirra: a round portrait (hair, face, eyes, smile) on a warm backdrop.
quirra_face=(
  -fill "#5a2d82" -draw "circle 128,128 128,0"
  -fill "#3b1f1a" -draw "ellipse 128,120 84,92 0,360"
  -fill "#3b1f1a" -draw "rectangle 44,120 212,220"
  -fill "#f1c7a5" -draw "ellipse 128,132 58,70 0,360"
  -fill "#3b1f1a" -draw "ellipse 128,78 62,30 180,360"
  -fill "#2b2b3a" -draw "circle 106,128 106,136" -draw "circle 150,128 150,136"
  -fill white -draw "circle 108,125 108,127" -draw "circle 152,125 152,127"
  -fill "#e58b9a" -draw "ellipse 92,150 10,6 0,360" -draw "ellipse 164,150 10,6 0,360"
  -fill none -stroke "#b03a48" -strokewidth 5 -draw "arc 108,150 148,176 20,160" -stroke none
  -fill "#f1c7a5" -draw "rectangle 112,190 144,214"
  -fill "#e84a7f" -draw "ellipse 128,262 92,60 180,360"
)
png -size 256x256 xc:none "${quirra_face[@]}" \
  \( -size 256x256 xc:black -fill white -draw "circle 128,128 128,0" \) -alpha off -compose copy_opacity -composite \
  "$res/Quirra.png"
# The user: a round figure in blue.
png -size 256x256 xc:none -fill "#2d6cdf" -draw "circle 128,128 128,0" \
  -fill "#dfe9ff" -draw "circle 128,104 128,54" -draw "ellipse 128,236 84,70 180,360" \
  \( -size 256x256 xc:black -fill white -draw "circle 128,128 128,0" \) -alpha off -compose copy_opacity -composite \
  "$res/avtar.png"

# --- Sounds ---------------------------------------------------------------------------------------------
# Ring tone: two bursts of the 440 + 480 Hz ring, then a pause; 2 s, made to loop.
sox -R -n -r 22050 -c 1 -b 16 "$tmp/burst.wav" synth 0.4 sine 440 sine 480 channels 1 fade 0.02 0.4 0.02 vol 0.6
sox -R -n -r 22050 -c 1 -b 16 "$tmp/gap.wav" trim 0 0.2
sox -R -n -r 22050 -c 1 -b 16 "$tmp/pause.wav" trim 0 1.0
sox -R "$tmp/burst.wav" "$tmp/gap.wav" "$tmp/burst.wav" "$tmp/pause.wav" "$res/Sounds/ring.wav"
# Answer notification: a rising two-note chime.
sox -R -n -r 22050 -c 1 -b 16 "$tmp/n1.wav" synth 0.12 sine 880 fade 0.005 0.12 0.04 vol 0.5
sox -R -n -r 22050 -c 1 -b 16 "$tmp/n2.wav" synth 0.22 sine 1320 fade 0.005 0.22 0.15 vol 0.5
sox -R "$tmp/n1.wav" "$tmp/n2.wav" "$res/Sounds/notification.wav"
# The call's voice: Quirra speaking.
espeak-ng -v en-us+f3 -s 150 -p 60 -w "$tmp/voice.wav" \
  "Hi! It's Quirra. I'm so glad you picked up. I was just thinking about you. How was your day? Tell me everything!"
ffmpeg -v error -y -i "$tmp/voice.wav" -ac 1 -ar 22050 -c:a libvorbis -q:a 2 -map_metadata -1 -fflags +bitexact \
  "$res/Sounds/call_voice.ogg"

# --- Videos ---------------------------------------------------------------------------------------------
# Portrait, 360 x 640, 24 frames a second, 4 s each; looping backdrops and caller pictures.
# The last argument is the output; the others are the input and its filters.
encode() { ffmpeg -v error -y "${@:1:$#-1}" -t 4 -r 24 -pix_fmt yuv420p -c:v libx264 -preset slow -crf 30 \
  -tune animation -an -map_metadata -1 -fflags +bitexact -flags +bitexact "${@: -1}"; }
# Slowly drifting colour fields.
encode -f lavfi -i "gradients=s=360x640:c0=0x2b1055:c1=0x7597de:c2=0xe84a7f:c3=0x1b2a4a:nb_colors=4:speed=0.03:r=24:seed=7" \
  "$res/Videos/backdrop_aurora.mp4"
# A zoom into a fractal.
encode -f lavfi -i "mandelbrot=s=360x640:r=24:start_scale=2.5:end_scale=0.3:end_pts=200:outer=normalized_iteration_count" \
  "$res/Videos/backdrop_fractal.mp4"
# A living pattern of cells.
encode -f lavfi -i "life=s=180x320:r=24:mold=10:ratio=0.12:life_color=0x40c0ff:death_color=0x101830:mold_color=0x2b1055:seed=7" \
  -vf "scale=360:640:flags=neighbor" "$res/Videos/backdrop_cells.mp4"
# Quirra on camera: her portrait in a room, the picture moving gently as a hand-held phone would.
png -size 720x1280 gradient:"#f6d6b8"-"#8a5a7a" \
  -fill "#6d4a6a" -draw "rectangle 0,900 720,1280" -fill "#fff3e0" -draw "rectangle 480,140 660,420" \
  \( "$res/Quirra.png" -resize 560x560 \) -geometry +80+420 -compose over -composite "$tmp/room.png"
encode -loop 1 -framerate 24 -i "$tmp/room.png" \
  -vf "zoompan=z='1.08+0.04*sin(on/24*1.6)':x='iw/2-(iw/zoom/2)+18*sin(on/24*2.1)':y='ih/2-(ih/zoom/2)+12*cos(on/24*1.3)':d=1:s=360x640:fps=24" \
  "$res/Videos/caller_quirra.mp4"

du -ch "$res"/Quirra.png "$res"/avtar.png "$res"/Sprites/*.png "$res"/Sounds/* "$res"/Videos/* | tail -1
