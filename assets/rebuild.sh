#!/bin/sh
# Regenerates girl_at_desk.pbm from girl_at_desk.svg and checks that the
# raster still fits the demo frame.
#
#   sh assets/rebuild.sh            rebuild and check
#   sh assets/rebuild.sh --check    only check the committed PBM
#
# Needs rsvg-convert (Debian: librsvg2-bin), ImageMagick's convert and python3.
# The SVG is rendered at 1x on white and thresholded at 50 %, so every stroke
# in the source should be at least 2 px wide to survive as an unbroken line.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
svg="$here/girl_at_desk.svg"
pbm="$here/girl_at_desk.pbm"

if [ "${1:-}" != "--check" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  rsvg-convert --width 400 --height 300 --background-color white \
    --output "$tmp/render.png" "$svg"
  # -threshold leaves grey levels above 50 % light; "pbm:" writes binary P4,
  # in which a 1 bit is a dark pixel.
  convert "$tmp/render.png" -alpha remove -colorspace Gray -threshold 50% \
    -type bilevel "pbm:$pbm"
  echo "wrote $pbm"
fi

# The frame's title and command line share the panel with the picture, so the
# picture keeps to a box and leaves the start of the command line clear.
python3 - "$pbm" <<'EOF'
import sys

path = sys.argv[1]
data = open(path, "rb").read()

def header_fields(data, count):
    fields, i = [], 0
    while len(fields) < count:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        start = i
        while not data[i:i + 1].isspace():
            i += 1
        fields.append(data[start:i])
    return fields, i + 1  # one white space byte ends the header

fields, offset = header_fields(data, 3)
problems = []
if fields[0] != b"P4":
    problems.append("not a binary (P4) PBM")
width, height = int(fields[1]), int(fields[2])
if (width, height) != (400, 300):
    problems.append(f"size is {width} x {height}, not 400 x 300")
row_bytes = (width + 7) // 8
raster = data[offset:]
if len(raster) != row_bytes * height:
    problems.append(f"raster holds {len(raster)} bytes, not {row_bytes * height}")
    height = min(height, len(raster) // row_bytes)

def dark(x, y):
    return (raster[y * row_bytes + x // 8] >> (7 - x % 8)) & 1 == 1

dark_count = 0
x_min, y_min, x_max, y_max = width, height, -1, -1
for y in range(height):
    for x in range(width):
        if dark(x, y):
            dark_count += 1
            x_min, x_max = min(x_min, x), max(x_max, x)
            y_min, y_max = min(y_min, y), max(y_max, y)

total = width * height
share = dark_count / total
if not 0.14 <= share <= 0.20:
    problems.append(f"dark share {share:.2%} is outside 14 % .. 20 %")
if dark_count and not (x_min >= 143 and x_max <= 388 and y_min >= 90 and y_max <= 294):
    problems.append(f"dark pixels reach ({x_min}, {y_min}) .. ({x_max}, {y_max}), "
                    "outside (143, 90) .. (388, 294)")
for y in range(270, 278):
    first = next((x for x in range(width) if dark(x, y)), None)
    if first != 147:
        problems.append(f"row {y}: first dark pixel at x = {first}, not 147")

print(f"{path}: {width} x {height}, {dark_count} dark pixels ({share:.2%}), "
      f"bounding box ({x_min}, {y_min}) .. ({x_max}, {y_max})")
if problems:
    for p in problems:
        print("FAIL:", p, file=sys.stderr)
    sys.exit(1)
print("all checks pass")
EOF
