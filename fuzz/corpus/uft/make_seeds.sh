#!/usr/bin/env bash
# Remakes the seed fonts: engine-written caches of two faces (new caches go to the
# preferences folder), then hand-broken copies.
#   fuzz/corpus/uft/make_seeds.sh path/to/orvane
set -euo pipefail
engine=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/main.cs" <<'CS'
$GUI::fontCacheDirectory = "cache";
populateFontCacheString("DejaVu Sans", 10, "Hello, world");
populateFontCacheString("Arial", 9, "Ab \t1");
quit();
CS
(cd "$tmp" && env -u DISPLAY HOME="$tmp" XDG_DATA_HOME="$tmp/share" XDG_RUNTIME_DIR="$tmp" "$engine" >/dev/null)
cp "$tmp/share/Belmoth/Orvane/cache/DejaVu Sans 10 (ansi).uft" "$here/dejavu.uft"
cp "$tmp/share/Belmoth/Orvane/cache/Arial 9 (ansi).uft" "$here/liberation.uft"
python3 - "$here" <<'PY'
import os, sys
here = sys.argv[1]
good = open(os.path.join(here, "dejavu.uft"), "rb").read()
def put(name, data):
    open(os.path.join(here, name), "wb").write(data)
put("truncated.uft", good[: len(good) // 2])
put("version2.uft", b"\x02" + good[1:])
put("remapcut.uft", good[:-5])
b = bytearray(good); b[4 + 1 + 11 + 24 + 4] = 9   # first glyph on a missing sheet
put("badsheet.uft", bytes(b))
b = bytearray(good); b[4 + 1 + 11 + 24] = 0xFF    # glyph count past the data
put("glyphcount.uft", bytes(b))
PY
