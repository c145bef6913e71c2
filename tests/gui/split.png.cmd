convert -size 21x11 xc:'#f0f' -fill red -draw 'rectangle 0,1 9,10' -draw 'rectangle 11,1 20,10' split.png
