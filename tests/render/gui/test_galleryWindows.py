# The gallery's "Windows" page (demo/gallery/pages/windows.cs) against its golden picture
# (windows.golden.png beside this file), page area only: the gallery is copied with that
# page alone and saved with -shots; fewer than 1% colour difference per pixel counts as the
# same. To renew the golden after a deliberate change:
#   ORVANE_UPDATE_GOLDEN=1 tests/render/xrun -- python3 tests/render/gui/test_galleryWindows.py ENGINE
import os, shutil, subprocess, sys, tempfile

engine = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
gallery = os.path.join(here, "../../../demo/gallery")
golden = os.path.join(here, "windows.golden.png")
env = dict(os.environ)
env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"

work = tempfile.mkdtemp(prefix="orvane-gallery-windows-")
try:
    game = os.path.join(work, "gallery")
    shutil.copytree(gallery, game, ignore=shutil.ignore_patterns("*.dso", "shots", "pages"))
    os.mkdir(os.path.join(game, "pages"))
    shutil.copy(os.path.join(gallery, "pages", "windows.cs"), os.path.join(game, "pages"))
    os.mkdir(os.path.join(game, "shots"))
    proc = subprocess.run([engine, "-project", game, "-shots", "shots"], env=env, capture_output=True, timeout=240)
    out = proc.stdout.decode("latin-1")
    assert proc.returncode == 0, out[-3000:]
    shot = os.path.join(game, "shots", "windows.png")
    assert os.path.exists(shot), out[-3000:]
    page = os.path.join(work, "page.png")
    subprocess.run(["convert", shot, "-crop", "1024x724+0+44", "+repage", "-strip", page], check=True, timeout=60)
    if os.environ.get("ORVANE_UPDATE_GOLDEN"):
        shutil.copy(page, golden)
    diff = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", page, golden, os.path.join(work, "diff.png")],
                          capture_output=True, text=True, timeout=60)
    differing = diff.stderr.strip()
    assert differing == "0", "%s pixels differ from %s" % (differing, golden)
finally:
    shutil.rmtree(work, ignore_errors=True)
print("ok")
