#!/usr/bin/env python3
"""Reads compiled scripts independently of the engine.

    dso_reader.py DISASM DIR...

Every .cs file under the folders is compiled with `DISASM --compile` into a scratch
folder; each resulting .dso is then read from the format's tables alone:

    U32 version (41)
    U32 size + bytes                 global strings
    U32 size + bytes                 function strings
    U32 count + count doubles        global floats
    U32 count + count doubles        function floats
    U32 code words, U32 line pairs
    code words: one byte 0..254, or 255 then a U32
    2 * pairs U32                    {line, ip}
    U32 identifiers; each: U32 offset, U32 count, count U32 positions

Checks: the parts add up to the file length; fix-up positions, pair positions and jump
targets lie inside the code; the instructions walk to the end of the code; string offsets
and float indexes lie inside their tables. At least 50 scripts must compile.
"""
import os, struct, subprocess, sys, tempfile

# Operand counts per opcode (DefineFunction: 6 plus its parameter count).
OPERANDS = {0: None, 1: 5, 2: 1, 3: 1, 4: 1, 5: 1, 6: 1, 7: 1, 8: 1, 9: 1, 10: 1,
            34: 1, 35: 1, 46: 1, 47: 1, 64: 1, 65: 1, 66: 1, 67: 1, 68: 1, 69: 1,
            70: 3, 71: 3, 73: 1}
JUMPS = {4, 5, 6, 7, 8, 9, 10}
STRING_OPS = {66, 67, 68}


class Bad(Exception):
    pass


class Cursor:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise Bad("read past the end at %d (+%d)" % (self.pos, n))
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]


def read_dso(data):
    c = Cursor(data)
    if c.u32() != 41:
        raise Bad("version")
    gstr = c.take(c.u32())
    fstr = c.take(c.u32())
    gflt = [struct.unpack("<d", c.take(8))[0] for _ in range(c.u32())]
    fflt = [struct.unpack("<d", c.take(8))[0] for _ in range(c.u32())]
    size, pairs = c.u32(), c.u32()
    code = []
    for _ in range(size):
        b = c.take(1)[0]
        code.append(c.u32() if b == 255 else b)
    lines = [(c.u32(), c.u32()) for _ in range(pairs)]
    fixups = set()
    for _ in range(c.u32()):
        offset, count = c.u32(), c.u32()
        if offset > len(gstr):
            raise Bad("identifier offset %d outside the strings" % offset)
        for _ in range(count):
            p = c.u32()
            if p >= size:
                raise Bad("fix-up position %d outside the code (%d words)" % (p, size))
            fixups.add(p)
    if c.pos != len(data):
        raise Bad("parts add up to %d, file has %d bytes" % (c.pos, len(data)))
    for line, ip in lines:
        if ip >= size:
            raise Bad("line pair ip %d outside the code" % ip)

    # Walk the instructions; function bodies use the function tables.
    ip, body_end = 0, None
    starts = set()
    while ip < size:
        if body_end is not None and ip >= body_end:
            body_end = None
        op = code[ip]
        if op > 80:
            raise Bad("opcode %d at %d" % (op, ip))
        starts.add(ip)
        n = OPERANDS.get(op, 0)
        if op == 0:
            n = 6 + code[ip + 6]
            body_end = code[ip + 5]
        if ip + n > size - 1:
            raise Bad("operands of %d run past the code" % ip)
        strings, floats = (fstr, fflt) if body_end is not None and op != 0 else (gstr, gflt)
        if op in JUMPS and code[ip + 1] >= size:
            raise Bad("jump target %d outside the code" % code[ip + 1])
        if op in STRING_OPS and code[ip + 1] >= len(strings):
            raise Bad("string offset %d outside its table" % code[ip + 1])
        if op == 65 and code[ip + 1] >= len(floats):
            raise Bad("float index %d outside its table" % code[ip + 1])
        ip += 1 + n
    if ip != size:
        raise Bad("instructions end at %d, code has %d words" % (ip, size))
    if code[-1] != 11:
        raise Bad("code does not end in Return")
    for line, at in lines:
        if at not in starts:
            raise Bad("line pair at %d is not an instruction" % at)
    return size


def main():
    disasm, dirs = sys.argv[1], sys.argv[2:]
    scripts = []
    for d in dirs:
        for root, _, files in os.walk(d):
            scripts += [os.path.join(root, f) for f in sorted(files) if f.endswith(".cs")]
    compiled, failures = 0, []
    with tempfile.TemporaryDirectory() as tmp:
        for i, cs in enumerate(scripts):
            out = os.path.join(tmp, "%d.dso" % i)
            r = subprocess.run([disasm, "--compile", cs, out], capture_output=True)
            if r.returncode != 0:
                continue  # a script with a syntax error writes no compiled file
            with open(out, "rb") as f:
                data = f.read()
            try:
                read_dso(data)
                compiled += 1
            except Bad as e:
                failures.append("%s: %s" % (cs, e))
    for f in failures:
        print(f)
    print("%d scripts compiled and read back" % compiled)
    if failures or compiled < 50:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
