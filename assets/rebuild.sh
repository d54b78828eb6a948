#!/bin/sh
# Regenerates girl_at_desk.pbm from girl_at_desk.svg and checks that the
# raster still fits the demo frame.
#
#   sh assets/rebuild.sh [BUILD]            rebuild and check
#   sh assets/rebuild.sh --check [BUILD]    only check the committed PBM
#
# BUILD is a configured build folder of this project with its tests (build/
# unless given, as ./dev test makes it). The check is the picture's tests:
# the build packs the PBM with pbm_pack, and the tests hold the packed
# picture to the box the frame leaves it (see README.md beside this file).
#
# Rebuilding needs rsvg-convert (Debian: librsvg2-bin) and ImageMagick's
# convert (Debian: imagemagick). The SVG is rendered at 1x on white and
# thresholded at 50 %, so every stroke in the source should be at least 2 px
# wide to survive as an unbroken line.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
svg="$here/girl_at_desk.svg"
pbm="$here/girl_at_desk.pbm"

check_only=no
if [ "${1:-}" = "--check" ]; then
  check_only=yes
  shift
fi
build=${1:-"$here/../build"}

if [ "$check_only" = no ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  rsvg-convert --width 400 --height 300 --background-color white \
    --output "$tmp/render.png" "$svg"
  # -threshold leaves grey levels above 50 % light; "pbm:" writes binary P4,
  # in which a 1 bit is a dark pixel.
  convert "$tmp/render.png" -alpha remove -colorspace Gray -threshold 50% \
    -type bilevel "pbm:$tmp/girl_at_desk.pbm"
  mv "$tmp/girl_at_desk.pbm" "$pbm"
  echo "wrote $pbm"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "rebuild.sh: $build is not a configured build folder; run ./dev test once, or give one" >&2
  exit 1
fi
cmake --build "$build" --target demo_scene_test
"$build/tests/demo_scene_test" --gtest_filter='Picture.*'
