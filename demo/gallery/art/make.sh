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
