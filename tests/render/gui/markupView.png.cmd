# The gallery's markup view (demo/gallery/pages/markup.cs) as drawn by the engine under
# Xvfb with Mesa's software renderer and DejaVu Sans, cut from the page's shot:
tools/run demo/gallery -shots shots   # or the test engine: orvane -project <copy> -shots shots
convert shots/markup.png -crop 480x420+20+84 +repage markupView.png
