#!/bin/sh
# Makes the seeds of the shape fuzz targets from tools/dts/dtsgen.py: the test shape of every
# version 13-24, the animation shape, the cubes (with detail textures, two materials and a
# billboard detail), the 64-node shape, every broken kind, a few mutated shapes
# (fuzz/corpus/dts/); the animated-texture file (fuzz/corpus/ifl/); the material lists cut
# from the shapes, each after a version byte (fuzz/corpus/tsmateriallist/); the sequence
# files (fuzz/corpus/dsq/); shape constructors in their network form naming them
# (fuzz/corpus/shapeconstructor/).
#   fuzz/corpus/make_dts_seeds.sh
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gen="$root/tools/dts/dtsgen.py"
python3 "$gen" "$work"
python3 "$gen" "$work" --anim
python3 "$gen" "$work" --cube
python3 "$gen" "$work" --nodes64
python3 "$gen" "$work" --broken all --version 24
python3 "$gen" "$work" --broken all --version 19
python3 "$gen" "$work" --broken all --version 16
for seed in 1 2 3 4 5 6; do python3 "$gen" "$work" --mutate $seed --version $((18 + seed)); done
for v in 13 15 17; do python3 "$gen" "$work" --mutate $v --version $v; done
python3 "$gen" "$work/dsq" --dsq
mkdir -p "$root/fuzz/corpus/dts" "$root/fuzz/corpus/ifl" "$root/fuzz/corpus/tsmateriallist" \
         "$root/fuzz/corpus/dsq" "$root/fuzz/corpus/shapeconstructor"
cp "$work"/*.dts "$root/fuzz/corpus/dts/"
cp "$work"/dsq/*.dsq "$root/fuzz/corpus/dsq/"
python3 - "$root" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(sys.argv[1], "tests/net"))
from netwire import Writer
cases = {"two.bin": ("shapes/player.dts", ["seq/walk.dsq  walk", "seq/run.dsq"]),
         "none.bin": ("player.dts", []),
         "blank.bin": ("a.dts", ["", "b.dsq\tname", ""])}
for name, (base, entries) in cases.items():
    w = Writer()
    w.string(base)
    w.uint(len(entries), 7)
    for e in entries:
        w.string(e)
    open(os.path.join(sys.argv[1], "fuzz/corpus/shapeconstructor", name), "wb").write(w.data())
PY
cp "$work/frames.ifl" "$root/fuzz/corpus/ifl/"
printf 'a.b.c 3\r\n\t\r\nlong name with blanks 12 13\r\n..\\x.png\t0' > "$root/fuzz/corpus/ifl/crlf.ifl"
# A material list is the file's tail after the sequences: dtsgen marks nothing, so it is
# cut where the binary list's first byte (1) is followed by its count of 4 names.
python3 - "$work" "$root/fuzz/corpus/tsmateriallist" <<'PY'
import glob, os, sys
src, dst = sys.argv[1], sys.argv[2]
for path in glob.glob(os.path.join(src, "shape-v*.dts")):
    data = open(path, "rb").read()
    at = data.rfind(b"\x01\x04\x00\x00\x00\x08body.png")
    version = int(path.split("-v")[1].split(".")[0])
    open(os.path.join(dst, "v%d.list" % version), "wb").write(bytes([version - 1]) + data[at:])
open(os.path.join(dst, "text.list"), "wb").write(b"\x03a.png\nsub/b.ifl\n\n" + bytes(12))
PY
