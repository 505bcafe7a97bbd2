#!/usr/bin/env bash
# Makes the app's packaged pictures, sounds and videos under Resources/ (the outputs are committed; the app
# only reads them). Generating needs Debian's ffmpeg, sox, flite (her voice), imagemagick and python3 with
# PIL and numpy (scripts/make-portrait.py draws her on camera), which `scripts/install-deps.sh media` installs;
# none of them is needed to build or run the app. Nothing is downloaded. Re-running makes the same files.
#   scripts/make-media.sh             everything
#   scripts/make-media.sh --no-video  all but the videos (the slow part: drawing a few thousand frames)
#   scripts/make-media.sh --video-only  only the videos (their voices are spoken again, the same as before)
set -euo pipefail
videos=1 others=1
case "${1:-}" in
  --no-video) videos=0 ;;
  --video-only) others=0 ;;
  "") ;;
  *) echo "usage: scripts/make-media.sh [--no-video|--video-only]" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh media
# ImageMagick's own convert, not a same-named command earlier on the PATH.
im=/usr/bin/convert
[ -x "$im" ] || im=$(command -v convert-im6.q16)

res=Resources
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$res/Sprites" "$res/Sounds" "$res/Videos"

# PNGs without time stamps or other chunks that change on every run.
png() { "$im" "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "${@: -1}"; }

if [ "$others" = 1 ]; then
# --- Pictures -------------------------------------------------------------------------------------------
# Widget shapes are white so that each widget's colour tints them.
png -size 256x96 xc:none -fill white -draw "roundrectangle 0,0 255,95 48,48" "$res/Sprites/button.png"
png -size 256x256 xc:none -fill white -draw "roundrectangle 0,0 255,255 40,40" "$res/Sprites/panel.png"
png -size 256x256 xc:none -fill white -draw "circle 128,128 128,1" "$res/Sprites/circle.png"
png -size 256x32 xc:none -fill white -draw "roundrectangle 0,0 255,31 16,16" "$res/Sprites/bar.png"
# The call screens' glyphs: handset, hang-up, muted microphone, speaker, camera off.
/usr/bin/python3 scripts/make-ui-sprites.py "$res/Sprites"

# The contact, Quirra: a round portrait (hair, face, eyes, smile) on a warm backdrop.
quirra_face=(
  -fill "#5a2d82" -draw "circle 127.5,127.5 127.5,0"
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
  \( -size 256x256 xc:black -fill white -draw "circle 127.5,127.5 127.5,0" \) -alpha off -compose copy_opacity -composite \
  "$res/Quirra.png"
# The user: a round figure in blue.
png -size 256x256 xc:none -fill "#2d6cdf" -draw "circle 127.5,127.5 127.5,0" \
  -fill "#dfe9ff" -draw "circle 128,104 128,54" -draw "ellipse 128,236 84,70 180,360" \
  \( -size 256x256 xc:black -fill white -draw "circle 127.5,127.5 127.5,0" \) -alpha off -compose copy_opacity -composite \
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
fi

# Her voice: flite's female voice, one line at a time, each followed by the pause (seconds) before the next.
#   speak OUT.wav PAUSE "line" PAUSE "line" ...
speak() {
  local out=$1 parts=() n=0
  shift
  while [ $# -ge 2 ]; do
    n=$((n + 1))
    flite -voice slt --setf duration_stretch=1.05 --setf int_f0_target_mean=190 -t "$2" -o "$tmp/line.wav"
    sox -R "$tmp/line.wav" -r 22050 -c 1 -b 16 "$tmp/line$n.wav" pad 0 "$1" norm -3
    parts+=("$tmp/line$n.wav")
    shift 2
  done
  sox -R "${parts[@]}" "$out" pad 0.6 0
}
if [ "$others" = 1 ]; then
# The audio call: her greeting (the clip the call screen plays as the call starts), then over a minute of
# her side of a conversation with room for the user's answers, ending with a goodbye; then the call is silent.
speak "$tmp/greeting.wav" 0.8 "Hi! It's Quirra. I'm so glad you picked up."
speak "$tmp/script.wav" \
  4.0 "I was just thinking about you. How was your day?" \
  3.0 "Really? That sounds like a lot." \
  4.0 "Mine was okay. I finally finished that painting I told you about." \
  3.5 "It's the one with the lighthouse. I think you'd like it." \
  4.5 "Are you still coming on Saturday? I found a little cafe near the river." \
  3.0 "They make the best hot chocolate in town, I promise." \
  4.0 "Oh, and I have to tell you something funny that happened at work." \
  3.0 "My boss tried to use the new coffee machine and it sprayed milk everywhere!" \
  4.0 "Everyone was laughing for about ten minutes." \
  3.5 "Anyway, I should let you go. It was really nice to hear your voice." \
  1.5 "Talk to you soon. Bye!"
for part in greeting:call_voice script:call_script; do
  ffmpeg -v error -y -i "$tmp/${part%%:*}.wav" -ac 1 -ar 22050 -c:a libvorbis -q:a 0 -map_metadata -1 \
    -fflags +bitexact "$res/Sounds/${part##*:}.ogg"
done
fi

# --- Videos ---------------------------------------------------------------------------------------------
# Quirra on camera, 720 x 1280, 15 frames a second, each take as long as its voice (over 30 s): she blinks,
# sways, breathes and speaks, her mouth following the loudness of her voice. The picture is flat-shaded,
# which keeps each take to a few hundred kilobytes. The voice is the clip's own sound track (AAC, mono).
# No B-frames and one reference picture (level 3.1, which fits 720 x 1280 at 15 a second): a decoder then
# holds three or so pictures instead of the dozen that the slow preset's ten references and reordering need.
take() {
  local name=$1 seed=$2
  shift 2
  speak "$tmp/$name.wav" "$@"
  /usr/bin/python3 scripts/make-portrait.py "$tmp/$name.wav" "$seed" 15 >"$tmp/$name.rgb"
  ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 720x1280 -r 15 -i "$tmp/$name.rgb" -i "$tmp/$name.wav" \
    -map 0:v -map 1:a -shortest -pix_fmt yuv420p -c:v libx264 -preset slow -crf 32 -tune animation -g 150 \
    -bf 0 -refs 1 -level 3.1 \
    -c:a aac -b:a 32k -ac 1 -ar 22050 -movflags +faststart -map_metadata -1 -fflags +bitexact \
    -flags +bitexact "$res/Videos/$name.mp4"
  rm -f "$tmp/$name.rgb"
}
if [ "$videos" = 1 ]; then
take quirra_take1 11 \
  2.0 "Hey! There you are. I can see you now." \
  3.5 "You look tired. Long day?" \
  3.0 "Tell me about it. I'm all ears." \
  3.5 "That's so you. I love that." \
  3.0 "Look, I'm finally home. It's raining again outside." \
  3.5 "I made tea and I'm wrapped in my blanket." \
  3.0 "What are you having for dinner tonight?" \
  2.5 "Mmm, save me some!"
take quirra_take2 23 \
  2.0 "Hi you! Can you hear me okay?" \
  3.0 "Good. The signal here is terrible." \
  3.5 "I'm at my sister's place. She says hello, by the way." \
  3.0 "We're baking cookies for her kids." \
  3.5 "Well, she is baking. I'm mostly eating the chocolate chips." \
  3.0 "Don't laugh! You would do the same." \
  3.5 "So, did you think about the trip in spring?" \
  2.5 "I really want to see the mountains with you."
take quirra_take3 37 \
  2.0 "Surprise! I just wanted to see your face." \
  3.0 "Is this a bad time? I can call back later." \
  3.5 "Okay, good. I only have a minute anyway." \
  3.0 "I got the tickets for the concert! Front row!" \
  3.5 "I know, I know. I screamed when I saw them." \
  3.0 "It's on the twelfth, so keep that evening free." \
  3.5 "And wear that blue shirt. It suits you." \
  2.5 "Okay, I have to run. See you soon!"
fi

du -ch "$res"/Quirra.png "$res"/avtar.png "$res"/Sprites/*.png "$res"/Sounds/* "$res"/Videos/* | tail -1
