#!/usr/bin/env python3
"""Writes small WAV files with unusual chunk layouts for the sound tests and fuzz seeds.

    make_wav.py KIND OUT [FRAMES]

The samples are a 440 Hz sine at 22050 Hz, 16-bit mono (FRAMES frames, 2205 by default),
identical in every kind, so a reader that walks the chunks right gets the same data.
Kinds:
  plain          "fmt ", "data"
  list_smpl      "fmt ", an odd-length "LIST" chunk and its pad byte, a "smpl" chunk, "data"
  data_first     "data" before "fmt " (nothing playable)
  three_channel  a PCM "fmt " with 3 channels
  long_data      a "data" length past the end of the file
  short_fmt      a 12-byte "fmt " chunk skipped by its length, then a proper one
  odd_riff       a RIFF size of 0 (as writers that cannot seek back leave it)
"""
import math, struct, sys

def chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack("<I", len(body)) + body + pad

def fmt(channels=1, rate=22050, bits=16):
    align = channels * bits // 8
    return chunk(b"fmt ", struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits))

def samples(frames, channels=1):
    out = bytearray()
    for i in range(frames):
        v = int(12000 * math.sin(2 * math.pi * 440 * i / 22050))
        out += struct.pack("<h", v) * channels
    return bytes(out)

def riff(body, size=None):
    return b"RIFF" + struct.pack("<I", len(body) + 4 if size is None else size) + b"WAVE" + body

def main():
    kind, out = sys.argv[1], sys.argv[2]
    frames = int(sys.argv[3]) if len(sys.argv) > 3 else 2205
    pcm = samples(frames)
    if kind == "plain":
        data = riff(fmt() + chunk(b"data", pcm))
    elif kind == "list_smpl":
        data = riff(fmt() + chunk(b"LIST", b"INFOISFT\x05\0\0\0sox\0\0") + chunk(b"smpl", bytes(60)) + chunk(b"data", pcm))
    elif kind == "data_first":
        data = riff(chunk(b"data", pcm) + fmt())
    elif kind == "three_channel":
        data = riff(fmt(channels=3) + chunk(b"data", samples(frames, 3)))
    elif kind == "long_data":
        body = fmt() + b"data" + struct.pack("<I", 0x7FFFFFF0) + pcm
        data = riff(body)
    elif kind == "short_fmt":
        data = riff(chunk(b"fmt ", bytes(12)) + fmt() + chunk(b"data", pcm))
    elif kind == "odd_riff":
        data = riff(fmt() + chunk(b"data", pcm), size=0)
    else:
        sys.exit("unknown kind " + kind)
    with open(out, "wb") as f:
        f.write(data)

if __name__ == "__main__":
    main()
