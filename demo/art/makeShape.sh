#!/usr/bin/env bash
# Makes the menu's spinning shape with the shape generator: demo/art/shape/cube.dts, a cube
# with one self-illuminating colour per face, and its six face images. The results are
# committed; run it again after the generator's cube changes: demo/art/makeShape.sh
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 ../../tools/dts/dtsgen.py "$tmp" --cube
mkdir -p shape
cp "$tmp"/cube.dts shape/
for face in xpos xneg ypos yneg zpos zneg; do
  cp "$tmp/$face.png" shape/
done
