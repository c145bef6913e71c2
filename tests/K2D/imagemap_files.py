#!/usr/bin/env python3
"""Image maps over bitmap files drawn with ImageMagick, run by the real engine without a window.

    imagemap_files.py ORVANE

A KEY sheet (two strips of rectangles on #ff00ff, each strip's first at x = 0 on its top row)
must give one frame per rectangle with the drawn sizes. A 60x30 FULL map with page dumps on
must write a 64x32 page holding the frame at (1,1) with its edge texels copied into the
one-texel border around it.
"""
import os, subprocess, sys, tempfile

KEY_RECTS = [(0, 2, 10, 8, "red"), (12, 2, 20, 5, "blue"), (0, 20, 30, 12, "blue"), (40, 20, 7, 3, "red")]

SCRIPT = r"""
function onExit() {}
$pref::K2D::imageMapDumpTextures = true;
datablock k2dImageMapDatablock(KeyMap) { imageName = "./key"; imageMode = KEY; };
echo("keyframes" SPC KeyMap.getFrameCount());
for (%i = 0; %i < KeyMap.getFrameCount(); %i++)
   echo("keysize" SPC KeyMap.getFrameSize(%i));
datablock k2dImageMapDatablock(FullMap) { imageName = "./full.png"; imageMode = FULL; };
echo("fullmap" SPC FullMap.getId() SPC FullMap.getTexturePageSize(0));
quit();
"""


def rgba(path):
    """Width, height and the RGBA bytes of an image, through ImageMagick."""
    w, h = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    return int(w), int(h), data


def main():
    exe = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="orvane-imagemaps-") as scratch:
        game = os.path.join(scratch, "game")
        os.mkdir(game)
        draw = []
        for x, y, w, h, colour in KEY_RECTS:
            draw += ["-fill", colour, "-draw", "rectangle %d,%d %d,%d" % (x, y, x + w - 1, y + h - 1)]
        subprocess.run(["convert", "-size", "64x40", "xc:#ff00ff", "+antialias"] + draw +
                       ["PNG32:" + os.path.join(game, "key.png")], check=True)
        # Each edge of the 60x30 image in its own colour, so the border copies can be told apart.
        subprocess.run(["convert", "-size", "60x30", "xc:white", "+antialias",
                        "-fill", "red", "-draw", "rectangle 0,0 0,29", "-fill", "lime", "-draw", "rectangle 59,0 59,29",
                        "-fill", "blue", "-draw", "rectangle 1,0 58,0", "-fill", "yellow", "-draw", "rectangle 1,29 58,29",
                        "-fill", "gray", "-draw", "point 30,15", "PNG32:" + os.path.join(game, "full.png")], check=True)
        with open(os.path.join(game, "t.cs"), "w") as f:
            f.write(SCRIPT)
        env = dict(os.environ, HOME=scratch, XDG_RUNTIME_DIR=scratch)
        env.pop("DISPLAY", None)
        out = subprocess.run([exe, "game/t.cs"], cwd=scratch, env=env, capture_output=True, text=True,
                             timeout=100).stdout
        lines = [l.split() for l in out.splitlines() if l.split()]
        failures = []
        sizes = [l[1:] for l in lines if l[0] == "keysize"]
        want = [[str(r[2]), str(r[3])] for r in KEY_RECTS]
        if ["keyframes", str(len(KEY_RECTS))] not in lines or sizes != want:
            failures.append("KEY frames %s, want %s" % (sizes, want))
        full = [l for l in lines if l[0] == "fullmap"]
        if not full or full[0][2:] != ["64", "32"]:
            failures.append("FULL page size line %s" % full)
        else:
            page = os.path.join(game, "imageMapDump", "%s_Page_0.png" % full[0][1])
            if not os.path.exists(page):
                failures.append("no dump " + page)
            else:
                pw, ph, pdata = rgba(page)
                sw, sh, sdata = rgba(os.path.join(game, "full.png"))
                if (pw, ph) != (64, 32):
                    failures.append("dumped page is %dx%d" % (pw, ph))
                else:
                    src = lambda x, y: sdata[(y * sw + x) * 4:(y * sw + x) * 4 + 4]
                    dst = lambda x, y: pdata[(y * pw + x) * 4:(y * pw + x) * 4 + 4]
                    # Every page texel the frame or its border covers, against the source texel
                    # it must hold (coordinates clamped to the frame's edges).
                    for y in range(-1, sh + 1):
                        for x in range(-1, sw + 1):
                            cx, cy = min(max(x, 0), sw - 1), min(max(y, 0), sh - 1)
                            if dst(x + 1, y + 1) != src(cx, cy):
                                failures.append("page texel (%d,%d) %s, want source (%d,%d) %s"
                                                % (x + 1, y + 1, dst(x + 1, y + 1).hex(), cx, cy, src(cx, cy).hex()))
        if failures:
            print("\n".join(failures[:20]))
            print(out)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
