#!/bin/sh
# Makes the seeds of the picture and frame-file fuzzers in
# fuzz/picture_corpus/: a small picture of ours (a piece of the demo
# picture, tinted, with a soft alpha edge) in every format and form the
# readers take. Needs ImageMagick's convert (Debian: imagemagick).
#
#   sh fuzz/make_picture_seeds.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/picture_corpus"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
rm -f "$out"/*

# 24 x 18 pixels: the face from the demo picture, over a colour ramp, with
# an alpha ramp from left to right.
convert "$here/../assets/girl_at_desk.pbm" -crop 96x72+260+100 +repage -resize 24x18 \
  \( -size 24x18 gradient:'#d04020'-'#2050c0' \) -compose Multiply -composite "$tmp/rgb.png"
convert "$tmp/rgb.png" \( -size 18x24 gradient:white-'#404040' -rotate 90 \) \
  -alpha off -compose CopyOpacity -composite "$tmp/rgba.png"

c() { convert "$@"; }
c "$tmp/rgb.png" -strip "png24:$out/rgb8.png"
c "$tmp/rgba.png" -strip "png32:$out/rgba8.png"
c "$tmp/rgb.png" -strip -depth 16 "png48:$out/rgb16.png"
c "$tmp/rgba.png" -strip -depth 16 "png64:$out/rgba16.png"
c "$tmp/rgb.png" -strip -colorspace Gray -define png:color-type=0 "$out/grey8.png"
c "$tmp/rgb.png" -strip -colorspace Gray -depth 16 -define png:color-type=0 "$out/grey16.png"
c "$tmp/rgba.png" -strip -colorspace Gray -define png:color-type=4 "$out/grey_alpha.png"
c "$tmp/rgb.png" -strip -colors 16 "png8:$out/palette.png"
c "$tmp/rgba.png" -strip -colors 16 "png8:$out/palette_alpha.png"
c "$tmp/rgb.png" -strip -monochrome "$out/frame_1bit.png"
c "$tmp/rgb.png" -strip -interlace PNG "png24:$out/interlaced.png"
c "$tmp/rgb.png" -strip -quality 85 "$out/baseline.jpg"
c "$tmp/rgb.png" -strip -quality 85 -interlace JPEG "$out/progressive.jpg"
c "$tmp/rgb.png" -strip -colorspace Gray -quality 85 "$out/grey.jpg"
c "$tmp/rgb.png" -type TrueColor -compress None "bmp3:$out/rgb.bmp"
c "$tmp/rgb.png" -colors 16 -compress None "bmp3:$out/palette.bmp"
c "$tmp/rgb.png" -colors 16 -compress RLE "bmp3:$out/rle_refused.bmp"
c "$tmp/rgba.png" "bmp:$out/rgba.bmp"
c "$tmp/rgb.png" -colors 32 "$out/picture.gif"
c "$tmp/rgb.png" -type TrueColor -compress None "$out/plain.tga"
c "$tmp/rgb.png" -type TrueColor -compress RLE "$out/rle.tga"
c "$tmp/rgb.png" -colors 16 -compress RLE "$out/palette_rle.tga"
c "$tmp/rgb.png" -colorspace Gray -compress RLE "$out/grey_rle.tga"
c "$tmp/rgb.png" -monochrome "pbm:$out/raw.pbm"
c "$tmp/rgb.png" -monochrome -compress none "pbm:$out/plain.pbm"
c "$tmp/rgb.png" -colorspace Gray "pgm:$out/raw.pgm"
c "$tmp/rgb.png" -colorspace Gray -compress none "pgm:$out/plain.pgm"
c "$tmp/rgb.png" -colorspace Gray -depth 16 "pgm:$out/raw16.pgm"
c "$tmp/rgb.png" "ppm:$out/raw.ppm"
c "$tmp/rgb.png" -compress none "ppm:$out/plain.ppm"
c "$tmp/rgb.png" -depth 16 "ppm:$out/raw16.ppm"
ls -l "$out"
