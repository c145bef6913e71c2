#!/usr/bin/env bash
# Makes the gallery's images with ImageMagick; the results are committed beside this
# script. Run it again after changing it: art/make.sh
#
# Bitmap arrays are cut by the colour of their top-left pixel (magenta here): each row of
# pieces lies between separator rows and starts at the left edge; a separator column
# follows each piece.
set -euo pipefail
cd "$(dirname "$0")"
sep='#ff00ff'
strip=(-strip -define png:exclude-chunks=date,time)

# One piece: a square of one colour with an optional one-pixel inner outline.
# piece SIZE FILL [OUTLINE]
piece() {
  local size=$1 fill=$2 outline=${3:-}
  if [[ -n $outline ]]; then
    convert -size "${size}x${size}" "xc:$outline" -fill "$fill" \
      -draw "rectangle 2,2 $((size - 3)),$((size - 3))" png:-
  else
    convert -size "${size}x${size}" "xc:$fill" png:-
  fi
}

# A row of pieces, each followed by a separator column, between separator rows:
# row FILE PIECE...
row() {
  local out=$1; shift
  convert -background "$sep" "$@" -gravity east -splice 1x0 +append \
    -gravity north -splice 0x1 -gravity south -splice 0x1 "$out"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Check box: off, on, inactive, on and pressed (16 x 16 each).
piece 16 '#ffffff' '#303030' >"$tmp/c0.png"
piece 16 '#40b040' '#303030' >"$tmp/c1.png"
piece 16 '#a0a0a0' '#606060' >"$tmp/c2.png"
piece 16 '#207020' '#303030' >"$tmp/c3.png"
row checkbox.png "$tmp"/c{0,1,2,3}.png
# Radio: the same states as discs.
for i in 0 1 2 3; do
  case $i in 0) f='#ffffff' ;; 1) f='#3070e0' ;; 2) f='#a0a0a0' ;; 3) f='#1040a0' ;; esac
  convert -size 16x16 xc:'#d8d8d8' -fill "$f" -stroke '#303030' -draw 'circle 7.5,7.5 7.5,1' "$tmp/r$i.png"
done
row radio.png "$tmp"/r{0,1,2,3}.png

# Themed button: four nine-piece frames (normal, pressed, hovered, inactive), one frame a
# row of nine 6 x 6 pieces: corners and edges in the frame colour, the centre in the fill.
frames=('#203050 #5070a0' '#102030 #304060' '#305080 #70a0e0' '#505050 #909090')
rows=()
for k in 0 1 2 3; do
  read -r edge fill <<<"${frames[$k]}"
  ps=()
  for j in 0 1 2 3 4 5 6 7 8; do
    if [[ $j -eq 4 ]]; then piece 6 "$fill" >"$tmp/f$k$j.png"; else piece 6 "$edge" >"$tmp/f$k$j.png"; fi
    ps+=("$tmp/f$k$j.png")
  done
  row "$tmp/frame$k.png" "${ps[@]}"
  rows+=("$tmp/frame$k.png")
done
# Stacked: the doubled separator rows between them are skipped like single ones.
convert "${rows[@]}" -append themed.png

# Bitmap button sets: every state, and one with only the normal and highlight images.
convert -size 120x32 xc:'#c03030' -fill white -draw 'rectangle 4,4 11,27' full_n.png
convert -size 120x32 xc:'#e08020' -fill white -draw 'rectangle 4,4 11,27' full_h.png
convert -size 120x32 xc:'#802080' -fill white -draw 'rectangle 4,4 11,27' full_d.png
convert -size 120x32 xc:'#707070' -fill white -draw 'rectangle 4,4 11,27' full_i.png
convert -size 120x32 xc:'#2080c0' -fill white -draw 'rectangle 4,4 11,27' pair_n.png
convert -size 120x32 xc:'#20c0a0' -fill white -draw 'rectangle 4,4 11,27' pair_h.png

# Icons: a star-like mark for icon buttons, and the toolbox's icon and overlays.
convert -size 16x16 xc:'#f0c000' -fill '#804000' -draw 'rectangle 6,2 9,13' -draw 'rectangle 2,6 13,9' icon.png
convert -size 24x24 xc:'#e04040' -fill white -draw 'rectangle 10,4 13,19' tool.png
convert -size 48x48 xc:'#304060' tool_lowered.png
convert -size 48x48 xc:'#6080b0' tool_hover.png

# Scroll bars: one row of 37 pieces of 16 x 16: arrows up, down (normal, pressed, inactive),
# the vertical thumb's top, middle and bottom (normal, pressed, and an unused third), the
# vertical track (normal, pressed, inactive), arrows left and right, the horizontal thumb's
# ends and middle, the horizontal track and the corner.
arrow() {  # arrow FILE FILL TRIANGLE
  convert -size 16x16 xc:"$2" -fill '#202840' -stroke '#202840' -draw "polygon $3" "$1"
}

shade=('#a8b0c8' '#7080a8' '#c8c8c8')
for d in up down left right; do
  case $d in
    up) tri='7.5,4 12,11 3,11' ;; down) tri='3,5 12,5 7.5,12' ;;
    left) tri='4,7.5 11,3 11,12' ;; right) tri='5,3 12,7.5 5,12' ;;
  esac
  for k in 0 1 2; do arrow "$tmp/sb_${d}_$k.png" "${shade[$k]}" "$tri"; done
done
for k in 0 1 2; do piece 16 "$(echo '#5a6a98 #304070 #5a6a98' | cut -d' ' -f$((k + 1)))" >"$tmp/sb_thumb_$k.png"; done
for k in 0 1 2; do piece 16 "$(echo '#d8dce8 #b8c0d8 #e0e0e0' | cut -d' ' -f$((k + 1)))" >"$tmp/sb_track_$k.png"; done
piece 16 '#d8dce8' >"$tmp/sb_corner.png"
t="$tmp/sb_thumb"
sb=("$tmp"/sb_up_{0,1,2}.png "$tmp"/sb_down_{0,1,2}.png
    "$t"_{0,1,2}.png "$t"_{0,1,2}.png "$t"_{0,1,2}.png "$tmp"/sb_track_{0,1,2}.png
    "$tmp"/sb_left_{0,1,2}.png "$tmp"/sb_right_{0,1,2}.png
    "$t"_{0,1,2}.png "$t"_{0,1,2}.png "$t"_{0,1,2}.png "$tmp"/sb_track_{0,1,2}.png "$tmp/sb_corner.png")
row scroll.png "${sb[@]}"

# Window: 23 pieces. Row 1, buttons of 16 x 16: close, close pressed, unused, maximize,
# maximize pressed, unused, restore, restore pressed, unused, minimize, minimize pressed,
# unused. Row 2, the title bar's left, right and middle, focused (blue) and not (grey), 20
# high. Row 3: left and right edges, bottom-left corner, bottom edge, bottom-right corner.
rect() { convert -size "$1x$2" "xc:$3" png:-; }
# A row whose pieces of different heights all start at its top.
rowtop() {
  local out=$1; shift
  convert -background "$sep" "$@" -gravity east -splice 1x0 -gravity north +append \
    -splice 0x1 -gravity south -splice 0x1 "$out"
}
mark() { convert -size 16x16 "xc:$1" -fill white -draw "$2" png:-; }
mark '#c03030' 'rectangle 4,7 11,8' >"$tmp/w0.png"
mark '#801010' 'rectangle 4,7 11,8' >"$tmp/w1.png"
rect 16 16 '#000000' >"$tmp/w2.png"
mark '#4070c0' 'rectangle 3,3 12,12' >"$tmp/w3.png"
mark '#204080' 'rectangle 3,3 12,12' >"$tmp/w4.png"
cp "$tmp/w2.png" "$tmp/w5.png"
mark '#40a060' 'rectangle 5,5 10,10' >"$tmp/w6.png"
mark '#206030' 'rectangle 5,5 10,10' >"$tmp/w7.png"
cp "$tmp/w2.png" "$tmp/w8.png"
mark '#c09020' 'rectangle 3,11 12,12' >"$tmp/w9.png"
mark '#806010' 'rectangle 3,11 12,12' >"$tmp/w10.png"
cp "$tmp/w2.png" "$tmp/w11.png"
row "$tmp/wrow1.png" "$tmp"/w{0,1,2,3,4,5,6,7,8,9,10,11}.png
rect 6 20 '#203870' >"$tmp/w12.png"; rect 6 20 '#203870' >"$tmp/w13.png"; rect 8 20 '#3058b0' >"$tmp/w14.png"
rect 6 20 '#404048' >"$tmp/w15.png"; rect 6 20 '#404048' >"$tmp/w16.png"; rect 8 20 '#687080' >"$tmp/w17.png"
rowtop "$tmp/wrow2.png" "$tmp"/w{12,13,14,15,16,17}.png
rect 4 8 '#283040' >"$tmp/w18.png"; rect 4 8 '#283040' >"$tmp/w19.png"; rect 4 4 '#182030' >"$tmp/w20.png"
rect 8 4 '#283040' >"$tmp/w21.png"; rect 4 4 '#182030' >"$tmp/w22.png"
rowtop "$tmp/wrow3.png" "$tmp"/w{18,19,20,21,22}.png
convert -background "$sep" "$tmp"/wrow{1,2,3}.png -gravity west -append window.png

# Form: pieces 0 and 1 (the header's size, 18 x 18), then the header bar's left, middle
# and right ends.
rect 18 18 '#506070' >"$tmp/f0.png"; rect 18 18 '#506070' >"$tmp/f1.png"
rect 4 18 '#304050' >"$tmp/f2.png"; rect 8 18 '#5a7088' >"$tmp/f3.png"; rect 4 18 '#304050' >"$tmp/f4.png"
row form.png "$tmp"/f{0,1,2,3,4}.png

# Rollout: the collapsed header's left, middle and right ends, then the expanded frame's nine
# pieces (a header row 20 high, the sides and centre, the bottom row).
hd='#3a5078'
rect 6 20 "$hd" >"$tmp/r0.png"; rect 8 20 '#4a6490' >"$tmp/r1.png"; rect 6 20 "$hd" >"$tmp/r2.png"
rowtop "$tmp/rrow0.png" "$tmp"/r{0,1,2}.png
rect 6 20 "$hd" >"$tmp/r3.png"; rect 8 20 '#4a6490' >"$tmp/r4.png"; rect 6 20 "$hd" >"$tmp/r5.png"
rowtop "$tmp/rrow1.png" "$tmp"/r{3,4,5}.png
rect 6 6 "$hd" >"$tmp/r6.png"; rect 8 6 '#dde2ec' >"$tmp/r7.png"; rect 6 6 "$hd" >"$tmp/r8.png"
rowtop "$tmp/rrow2.png" "$tmp"/r{6,7,8}.png
rect 6 6 "$hd" >"$tmp/r9.png"; rect 8 6 "$hd" >"$tmp/r10.png"; rect 6 6 "$hd" >"$tmp/r11.png"
rowtop "$tmp/rrow3.png" "$tmp"/r{9,10,11}.png
convert -background "$sep" "$tmp"/rrow{0,1,2,3}.png -gravity west -append rollout.png

# Pane: its thumb collapsed (+) and expanded (-), then the bar's left, middle and right.
convert -size 14x14 xc:'#c0c8d8' -fill '#203050' -draw 'rectangle 3,6 10,7' -draw 'rectangle 6,3 7,10' "$tmp/p0.png"
convert -size 14x14 xc:'#c0c8d8' -fill '#203050' -draw 'rectangle 3,6 10,7' "$tmp/p1.png"
rect 4 4 '#90a0c0' >"$tmp/p2.png"; rect 8 4 '#90a0c0' >"$tmp/p3.png"; rect 4 4 '#90a0c0' >"$tmp/p4.png"
rowtop pane.png "$tmp"/p{0,1,2,3,4}.png

# Bitmap border: 8 x 8 corners and edges (top-left, top-right, top, left, right,
# bottom-left, bottom, bottom-right).
for k in 0 1 5 7; do rect 8 8 '#c08030' >"$tmp/b$k.png"; done
for k in 2 3 4 6; do rect 8 8 '#e0b060' >"$tmp/b$k.png"; done
row border.png "$tmp"/b{0,1,2,3,4,5,6,7}.png

# A 64 x 64 tile with a red left column (where tiling starts shows), a 600 x 300 image for the
# chunked control, and a title for the splash.
convert -size 64x64 xc:'#3050a0' -fill '#6080d0' -draw 'rectangle 32,0 63,31' -draw 'rectangle 0,32 31,63' \
  -fill '#d03030' -draw 'rectangle 0,0 0,63' tile.png
convert -size 600x300 gradient:'#204060'-'#d0a040' -fill none -stroke white \
  -draw 'rectangle 10,10 589,289' -draw 'line 0,150 599,150' -draw 'line 300,0 300,299' chunky.png
convert -size 320x120 xc:'#102040' -fill '#f0d070' -draw 'rectangle 20,50 300,70' \
  -fill '#70a0f0' -draw 'circle 60,60 60,30' splash.png

# Tree view: thirteen 16 x 20 pieces on a transparent ground (lines in one colour, boxes
# with a minus for expanded and a plus for collapsed parents) and 16 x 16 icons.
line='#a0a8c0'
tpiece() { convert -size 16x20 xc:none -stroke "$line" -strokewidth 1 "$@" png:-; }
box=(-fill '#283246' -draw 'rectangle 3,6 11,14' -draw 'line 5,10 9,10')
plus=(-draw 'line 7,8 7,12')
above=(-draw 'line 7,0 7,5')
below=(-draw 'line 7,15 7,19')
right=(-draw 'line 12,10 15,10')
tpiece >"$tmp/t0.png"
tpiece -draw 'line 7,0 7,10' -draw 'line 7,10 15,10' >"$tmp/t1.png"
tpiece -draw 'line 7,0 7,19' -draw 'line 7,10 15,10' >"$tmp/t2.png"
i=3
for closed in 0 1; do
  extra=(); [[ $closed -eq 1 ]] && extra=("${plus[@]}")
  tpiece "${right[@]}" "${box[@]}" "${extra[@]}" >"$tmp/t$i.png"; i=$((i + 1))
  tpiece "${right[@]}" "${below[@]}" "${box[@]}" "${extra[@]}" >"$tmp/t$i.png"; i=$((i + 1))
  tpiece "${right[@]}" "${above[@]}" "${box[@]}" "${extra[@]}" >"$tmp/t$i.png"; i=$((i + 1))
  tpiece "${right[@]}" "${above[@]}" "${below[@]}" "${box[@]}" "${extra[@]}" >"$tmp/t$i.png"; i=$((i + 1))
done
tpiece -draw 'line 7,0 7,19' >"$tmp/t11.png"
convert -size 16x20 xc:none -fill '#5070a0' -draw 'roundrectangle 1,4 14,16 3,3' png:- >"$tmp/t12.png"
row tree.png "$tmp"/t{0,1,2,3,4,5,6,7,8,9,10,11,12}.png
# Icons: a page, open and closed folders (yellow; green for the instant group), a hidden
# (dimmed eye) and a locked (padlock) mark, and a plain object (a blue disc).
icon() { local out=$1; shift; convert -size 16x16 xc:none "$@" "$out"; }
icon tree_default.png -fill '#d0d4dc' -stroke '#606870' -draw 'rectangle 3,1 12,14'
folder() { # folder OUT BODY FLAP OPEN
  local flap=(-fill "$3" -draw 'rectangle 1,2 6,4')
  if [[ $4 -eq 1 ]]; then
    icon "$1" "${flap[@]}" -fill "$2" -draw 'rectangle 1,4 13,13' -fill "$3" -draw 'polygon 3,7 15,7 13,13 1,13'
  else
    icon "$1" "${flap[@]}" -fill "$2" -draw 'rectangle 1,4 14,13'
  fi
}
folder tree_group_open.png '#c09020' '#f0d060' 1
folder tree_group_closed.png '#c09020' '#e0b040' 0
folder tree_instant_open.png '#309040' '#80e090' 1
folder tree_instant_closed.png '#309040' '#60c070' 0
icon tree_hidden.png -fill '#909090' -draw 'ellipse 7.5,8 7,4 0,360' -fill '#303030' -draw 'circle 7.5,8 7.5,10'
icon tree_locked.png -fill none -stroke '#c0c0c0' -strokewidth 2 -draw 'arc 4,1 11,10 180,360' \
  -stroke none -fill '#d0a020' -draw 'rectangle 2,7 13,14'
icon tree_object.png -fill '#5090e0' -stroke '#204080' -draw 'circle 7.5,7.5 7.5,2'

# Plain 8-bit RGB files without time stamps, so that running this again changes nothing
# (the tree's pieces and icons keep their transparency).
for f in *.png; do
  case $f in
    tree*) mogrify "${strip[@]}" -depth 8 -define png:color-type=6 "$f" ;;
    *) mogrify "${strip[@]}" -depth 8 -define png:color-type=2 "$f" ;;
  esac
done

# A two-second Theora clip of a test picture (ffmpeg), made the same way each time.
ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 2 -c:v libtheora -q:v 5 \
  -fflags +bitexact -flags:v +bitexact -map_metadata -1 clip.ogv
