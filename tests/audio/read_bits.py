#!/usr/bin/env python3
"""Decodes the network form of an audio environment datablock, written from the published
layout and independent of the engine's code.

    read_bits.py environment|sample_environment FILE

Prints one "name value" line per field. Bits fill each byte from its least significant bit
and values are written least significant bit first. A ranged integer over [min, max] takes
log2 of the next power of two of (max - min + 1) bits; a ranged float over [min, max] in n
bits reads back as min + u / (2^n - 1) * (max - min).
"""
import math, sys


class Bits:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def read(self, n):
        v = 0
        for i in range(n):
            byte = self.data[(self.pos + i) // 8]
            v |= ((byte >> ((self.pos + i) % 8)) & 1) << i
        self.pos += n
        return v

    def ranged_int(self, lo, hi):
        span = hi - lo + 1
        bits = int(math.log2(1 << (span - 1).bit_length()))
        return lo + self.read(bits)

    def ranged_float(self, lo, hi, n):
        return lo + self.read(n) / ((1 << n) - 1) * (hi - lo)


ENVIRONMENT = [
    ("roomHF", "int", -10000, 0), ("reflections", "int", -10000, 10000), ("reverb", "int", -10000, 2000),
    ("roomRolloffFactor", "float", 0.1, 10, 8), ("decayTime", "float", 0.1, 20, 8),
    ("decayHFRatio", "float", 0.1, 20, 8), ("reflectionsDelay", "float", 0, 0.3, 9),
    ("reverbDelay", "float", 0, 0.1, 7), ("roomVolume", "int", -10000, 0), ("effectVolume", "float", 0, 1, 8),
    ("damping", "float", 0, 2, 9), ("environmentSize", "float", 1, 100, 10),
    ("environmentDiffusion", "float", 0, 1, 8), ("airAbsorption", "float", -100, 0, 10), ("flags", "bits", 6),
]

SAMPLE_ENVIRONMENT = [
    ("direct", "int", -10000, 1000), ("directHF", "int", -10000, 0), ("room", "int", -10000, 1000),
    ("unnamed", "int", -10000, 0), ("obstruction", "float", 0, 1, 9), ("obstructionLFRatio", "float", 0, 1, 8),
    ("occlusion", "float", 0, 1, 9), ("occlusionLFRatio", "float", 0, 1, 8),
    ("occlusionRoomRatio", "float", 0, 10, 9), ("roomRolloff", "float", 0, 10, 9),
    ("airAbsorption", "float", 0, 10, 9), ("outsideVolumeHF", "int", -10000, 0), ("flags", "bits", 3),
]


def decode(bits, table):
    for field in table:
        name, kind = field[0], field[1]
        if kind == "int":
            print(name, bits.ranged_int(field[2], field[3]))
        elif kind == "float":
            print(name, repr(bits.ranged_float(field[2], field[3], field[4])))
        else:
            print(name, bits.read(field[2]))


def main():
    kind, path = sys.argv[1], sys.argv[2]
    bits = Bits(open(path, "rb").read())
    if kind == "environment":
        use_room = bits.read(1)
        print("useRoom", use_room)
        if use_room:
            print("room", bits.ranged_int(0, 27))
        else:
            decode(bits, ENVIRONMENT)
    else:
        decode(bits, SAMPLE_ENVIRONMENT)


if __name__ == "__main__":
    main()
