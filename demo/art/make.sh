#!/usr/bin/env bash
# Makes the demo game's images with ImageMagick; the results are committed beside this
# script. Run it again after changing it: demo/art/make.sh
#   player.png  the player, 4 cells of 32 x 32 (a walk: the mouth opens and closes)
#   enemy.png   an enemy, 2 cells of 32 x 32 (its feet wave)
#   tiles.png   the level's tiles, 4 cells of 32 x 32: floor, wall, water (two frames)
#   gem.png     a pickup, 16 x 16
#   spark.png   a particle, 16 x 16 (a soft white dot)
#   turret.png  the turret tile, 32 x 32, its barrel pointing right
#   title.png   the opening splash, 512 x 384: the title in gold on dark blue over a gold bar
set -euo pipefail
cd "$(dirname "$0")"
out=(-strip -define png:exclude-chunks=date,time)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The player: a yellow disc whose mouth (a wedge of the background) opens by frame.
for i in 0 1 2 3; do
  mouth=$(( (i == 3 ? 1 : i) * 14 ))
  convert -size 32x32 xc:none -fill '#ffd800' -draw "circle 16,16 16,2" \
    -fill none -stroke none \
    \( -size 32x32 xc:none -fill white -draw "polygon 16,16 32,$((16 - mouth / 2)) 32,$((16 + mouth / 2))" \) \
    -compose DstOut -composite \
    -fill '#202020' -draw "circle 17,9 19,9" "$tmp/p$i.png"
done
convert "$tmp"/p0.png "$tmp"/p1.png "$tmp"/p2.png "$tmp"/p3.png +append "${out[@]}" PNG32:player.png

# An enemy: a red ghost, its three feet up or down.
for i in 0 1; do
  feet=$(( i == 0 ? 30 : 26 ))
  other=$(( i == 0 ? 26 : 30 ))
  convert -size 32x32 xc:none -fill '#e03030' -draw "circle 16,14 16,3" \
    -draw "rectangle 5,14 27,25" \
    -draw "polygon 5,25 9,$feet 13,25" -draw "polygon 13,25 16,$other 19,25" -draw "polygon 19,25 23,$feet 27,25" \
    -fill white -draw "circle 11,12 14,12" -draw "circle 21,12 24,12" \
    -fill '#2040c0' -draw "circle 12,12 13,12" -draw "circle 22,12 23,12" "$tmp/e$i.png"
done
convert "$tmp"/e0.png "$tmp"/e1.png +append "${out[@]}" PNG32:enemy.png

# Tiles: a dark floor with a faint grid, a brick wall, water in two frames.
convert -size 32x32 xc:'#1c2a3a' -fill '#223347' -draw "rectangle 0,0 31,0" -draw "rectangle 0,0 0,31" "$tmp/t0.png"
convert -size 32x32 xc:'#5a6a9a' -fill '#404c78' \
  -draw "rectangle 0,7 31,8" -draw "rectangle 0,23 31,24" \
  -draw "rectangle 15,0 16,7" -draw "rectangle 7,8 8,23" -draw "rectangle 23,8 24,23" -draw "rectangle 15,24 16,31" "$tmp/t1.png"
convert -size 32x32 xc:'#1d4f8f' -fill '#3f7fcf' -draw "rectangle 2,6 14,8" -draw "rectangle 18,20 30,22" "$tmp/t2.png"
convert -size 32x32 xc:'#1d4f8f' -fill '#3f7fcf' -draw "rectangle 14,12 26,14" -draw "rectangle 4,24 16,26" "$tmp/t3.png"
convert "$tmp"/t0.png "$tmp"/t1.png "$tmp"/t2.png "$tmp"/t3.png +append "${out[@]}" PNG32:tiles.png

# A gem: a green diamond with a light facet.
convert -size 16x16 xc:none -fill '#30e070' -draw "polygon 8,0 15,8 8,15 0,8" \
  -fill '#b0ffd0' -draw "polygon 8,3 11,8 8,8" "${out[@]}" PNG32:gem.png

# A spark: a white dot fading to transparent at its edge.
convert -size 16x16 radial-gradient:white-none "${out[@]}" PNG32:spark.png

# The turret (an active tile of the level): a grey base with a barrel pointing right.
convert -size 32x32 xc:none -fill '#8a8f99' -draw "circle 16,16 16,4" \
  -fill '#3a3f49' -draw "rectangle 16,13 31,19" -fill '#ff6060' -draw "circle 16,16 16,12" \
  "${out[@]}" PNG32:turret.png

# The title splash (stretched over the window): the demo's name over a bar, on a plain
# dark blue so the splash can be found by its colour.
convert -size 512x384 xc:'#102040' -fill '#e0b030' -draw "rectangle 96,236 415,243" \
  -font DejaVu-Sans-Bold -pointsize 56 -gravity center -annotate +0-20 'Orvane Demo' \
  "${out[@]}" PNG32:title.png
