#!/usr/bin/env python3
"""Writes the input journals the scripts in this folder replay (run from this folder):

    python3 makeJournals.py

Each journal is a run of input records as the engine posts them: type 0, size 24, device
instance, value, device type, object type, character, object instance, action, modifiers.
"""
import os, struct

KEYBOARD, MOUSE, JOYSTICK = 2, 1, 3
KEY, BUTTON = 10, 2
MAKE, BREAK, MOVE = 1, 2, 3

def rec(device, obj_type, inst, action, value, modifier=0, ascii=0, dev_inst=0):
    return struct.pack("<HHIfHHHHBBxx", 0, 24, dev_inst, value, device, obj_type, ascii,
                       inst, action, modifier)

def key(code, down, modifier=0, ascii=0):
    return rec(KEYBOARD, KEY, code, MAKE if down else BREAK, 1.0 if down else 0.0, modifier, ascii)

def press(code, modifier=0, ascii=0):
    return key(code, True, modifier, ascii) + key(code, False, modifier, ascii)

def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)

# bindings.cs: A (33), F1 (87), 5 (28), Escape (9); shift (117) held over W (55);
# R (50) bound inverted and ranged; joystick axis x (523) at 0.25 and -0.5; the object
# binding on B (34), whose object the make deletes; ctrl (113) held over S (51).
write("bindings.d", "keys.jrn",
      press(33, ascii=ord("a")) + press(87) + press(28, ascii=ord("5")) + press(9, ascii=27) +
      key(117, True) + press(55, 1, ord("W")) + key(117, False) +
      press(50) +
      rec(JOYSTICK, 523, 0, MOVE, 0.25) + rec(JOYSTICK, 523, 0, MOVE, -0.5) +
      press(34) +
      key(113, True) + press(51, 4, 19) + key(113, False))

# layout.cs: the key at the place of the US Y (57 = KEY_Y) types 'z' on a German layout.
write("layout.d", "keys.jrn", press(57, ascii=ord("z")) + press(58, ascii=ord("y")))
