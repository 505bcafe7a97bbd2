#!/bin/sh
# Makes the small media files the media tests read. Needs the ffmpeg command (scripts/install-deps.sh media), only for this.
set -e
cd "$(dirname "$0")"
sine() { echo "sine=frequency=$1:duration=$2:sample_rate=$3"; }
ffmpeg -v error -y -f lavfi -i "$(sine 440 0.5 8000)" -ac 1 -c:a pcm_s16le beep.wav
ffmpeg -v error -y -f lavfi -i "$(sine 660 0.75 22050)" -ac 2 -c:a libvorbis -q:a 0 chime.ogg
ffmpeg -v error -y -f lavfi -i "$(sine 880 1 22050)" -ac 1 -c:a libmp3lame -b:a 32k blip.mp3
ffmpeg -v error -y -f lavfi -i "testsrc=size=32x24:rate=10:duration=2" -pix_fmt yuv420p \
    -c:v libx264 -preset ultrafast -crf 40 clip.mp4
ffmpeg -v error -y -f lavfi -i "testsrc=size=16x16:rate=25:duration=1" -pix_fmt yuv420p \
    -c:v libvpx -b:v 20k loop.webm
ffmpeg -v error -y -f lavfi -i "testsrc=size=16x16:rate=10:duration=1" -f lavfi -i "$(sine 440 1 8000)" \
    -pix_fmt yuv420p -c:v libx264 -preset ultrafast -crf 40 -c:a aac -b:a 16k -ac 1 -shortest talk.mp4
# Pictures in other colours and layouts, two frames each: the decoder hands some to the renderer as YUV
# planes and converts the others to RGBA. clip-first.yuv is ffmpeg's own decoding of clip.mp4's first
# picture (4:2:0 planes, no gaps), to compare the player's decoder with.
tiny() { echo "testsrc=size=32x24:rate=10:duration=0.2"; }
ffmpeg -v error -y -f lavfi -i "$(tiny)" -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 \
    -color_trc bt709 -c:v libx264 -preset ultrafast -crf 40 clip-bt709.mp4
ffmpeg -v error -y -f lavfi -i "$(tiny)" -pix_fmt yuv420p -color_range pc -c:v libx264 -preset ultrafast \
    -crf 40 clip-full.mp4
ffmpeg -v error -y -f lavfi -i "$(tiny)" -pix_fmt yuv420p -colorspace bt709 -color_range pc \
    -c:v libx264 -preset ultrafast -crf 40 clip-bt709-full.mp4
ffmpeg -v error -y -f lavfi -i "$(tiny)" -pix_fmt yuv444p -c:v libx264 -preset ultrafast -crf 40 clip-444.mp4
ffmpeg -v error -y -i clip.mp4 -frames:v 1 -f rawvideo -pix_fmt yuv420p clip-first.yuv
