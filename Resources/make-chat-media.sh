#!/bin/sh
# Makes the chat's packaged media: the two avatar sprites ("Quirra", the contact; "avtar", the user) and the
# sound of an arriving answer. Needs ImageMagick (convert) and sox, only for this; the outputs are committed.
set -e
cd "$(dirname "$0")"
font=Fonts/DejaVuSans.ttf
png() { convert "$@" -strip -define png:exclude-chunk=date,time,tIME "$out"; }

# The contact: a violet disc with her initial.
out=Quirra.png png -size 128x128 xc:none -fill '#7b4fc9' -draw 'circle 64,64 64,2' \
    -font "$font" -pointsize 72 -fill white -gravity center -annotate +0+2 'Q'

# The user: a blue disc with a head-and-shoulders figure.
out=avtar.png png -size 128x128 xc:none -fill '#3a7bd5' -draw 'circle 64,64 64,2' \
    -fill white -draw 'circle 64,50 64,28' -draw 'ellipse 64,112 38,30 180,360'

# The answer notification: two short rising notes.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -R -n -r 22050 -c 1 -b 16 "$tmp/a.wav" synth 0.11 sine 880 fade h 0.005 0.11 0.04 vol 0.5
sox -R -n -r 22050 -c 1 -b 16 "$tmp/b.wav" synth 0.22 sine 1320 fade h 0.005 0.22 0.16 vol 0.5
sox -R "$tmp/a.wav" "$tmp/b.wav" Sounds/notification.wav
