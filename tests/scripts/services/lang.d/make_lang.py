#!/usr/bin/env python3
"""Writes the language files of the lang script test: each string is one length byte
followed by that many bytes, from the start of the file to its end."""
import os

def write(name, strings, tail=b""):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as f:
        for s in strings:
            data = s.encode("utf-8")
            f.write(bytes([len(data)]) + data)
        f.write(tail)

write("english.lng", ["Hello", "Goodbye", "Only in English", ""])
write("french.lng", ["Bonjour", "Au revoir"])
# A string of 255 bytes, then a length byte that promises more than the file holds.
write("cut.lng", ["x" * 255, "ok"], tail=bytes([40]) + b"short")
