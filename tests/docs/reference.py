"""Runs tools/docs on the engine into a scratch folder and checks the pages it makes."""
import os, shutil, subprocess, sys, tempfile

docs, engine = sys.argv[1], sys.argv[2]
out = tempfile.mkdtemp(prefix="orvane-docs-")
try:
    env = dict(os.environ, ORVANE_DOCS_DIR=out,
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    run = subprocess.run([docs, engine], env=env, capture_output=True, text=True, timeout=240)
    assert run.returncode == 0, run.stdout + run.stderr
    html = os.path.join(out, "html")
    assert os.path.isfile(os.path.join(html, "index.html"))
    for page, member in [("classk2dStaticSprite.html", "setImageMap"),
                         ("classGuiButtonCtrl-members.html", "performClick")]:
        text = open(os.path.join(html, page), errors="replace").read()
        assert member in text, (page, member)
    assert os.path.getsize(os.path.join(out, "dump", "doxygen.warnings")) == 0
finally:
    shutil.rmtree(out, ignore_errors=True)
print("ok")
