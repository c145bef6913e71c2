#!/usr/bin/env python3
"""Writes the seed packets of the connection fuzz targets (handshake, netpacket, netevents,
ghosts, downloads) from the same packet tables the loopback tests speak.
Run: python3 make_net_seeds.py"""
import os, sys
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/net"))
from netwire import *

# Event class ids as the engine numbers them (netListEventClasses in a test build).
CLASSES = {"ConnectionMessageEvent": 0, "FileChunkEvent": 1, "FileDownloadRequestEvent": 2,
           "GhostAlwaysObjectEvent": 3, "NetStringEvent": 4, "RemoteCommandEvent": 5,
           "SimpleMessageEvent": 6}
WIDTH = 3
# Ghost classes (SimpleNetObject, and TestFileGhost in test builds), one bit wide.
OBJECTS = {"SimpleNetObject": 0, "TestFileGhost": 1}
OBJECT_WIDTH = 1

def put(folder, name, data):
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)

put("handshake", "challenge", challenge_request(7))
put("handshake", "connect", connect_request(7, [0, 0, 0, 0], args=("a", "-12")))
put("handshake", "connect_password", connect_request(8, [0] * 4, password="Secret"))
put("handshake", "connect_netconnection", connect_request(9, [0] * 4, cls="NetConnection"))
w = Writer(); w.u8(34); w.u32(7); w.string("CHR_PASSWORD"); put("handshake", "reject", w.data())
w = Writer(); w.u8(36); w.u32(7); w.u32(12); put("handshake", "accept", w.data())
w = Writer(); w.u8(38); w.u32(7); w.string("bye"); put("handshake", "disconnect", w.data())
w = Writer(); header(w, 0, 1, 0, 0); w.uint(0, 8); put("handshake", "connected", w.data())

def data_packet(events, rate=None, parity=0, seq=1, ack_bytes=0):
    w = Writer()
    header(w, parity, seq, 0, 0, ack_bytes)
    if rate:
        w.bit(1); w.uint(rate[0], 10); w.uint(rate[1], 10)
    else:
        w.bit(0)
    w.bit(1) if rate else w.bit(0)
    if rate:
        w.uint(rate[0], 10); w.uint(rate[1], 10)
    events(w)
    w.uint(0, 8)
    return w.data()

def event_part(w, ordered):
    w.bit(0)
    for i, write in enumerate(ordered):
        w.bit(1)
        if i == 0:
            w.bit(0); w.uint(0, 7)
        else:
            w.bit(1)
        write(w)
    w.bit(0)

def mapping(index, text):
    def write(w):
        w.uint(CLASSES["NetStringEvent"], WIDTH); w.uint(index, 5); w.bit(0); w.string(text)
    return write

def command(args):
    def write(w):
        w.uint(CLASSES["RemoteCommandEvent"], WIDTH); w.uint(len(args), 5)
        for kind, value in args:
            w.uint(kind, 2)
            if kind == 1:
                w.bit(0); w.string(value)
            elif kind == 2:
                w.uint(value, 5)
            elif kind == 3:
                w.bit(value < 0); w.bit(1); w.uint(abs(value), 7)
    return write

def message(text):
    def write(w):
        w.uint(CLASSES["SimpleMessageEvent"], WIDTH); w.bit(0); w.string(text)
    return write

def control(kind):
    def write(w):
        w.uint(CLASSES["ConnectionMessageEvent"], WIDTH); w.u32(5); w.uint(kind, 3); w.uint(1, 13)
    return write

SETS = {
    "commands": [mapping(0, "Fire"), command([(2, 0), (1, "%1 and %2"), (3, -12), (0, "")])],
    "template": [mapping(0, "Say"), mapping(1, "%1 says %2"), command([(2, 0), (2, 1), (1, "Ann"), (3, 5)])],
    "message": [message("hello")],
    "control": [control(1), control(2)],
}
for name, events in SETS.items():
    put("netpacket", name, data_packet(lambda w: event_part(w, events)))
    bits = Writer(); event_part(bits, events)
    put("netevents", name, bytes([0]) + bits.data())
    put("netevents", name + "_client", bytes([1]) + bits.data())
put("netpacket", "rates", data_packet(lambda w: event_part(w, []), rate=(51, 300)))
put("netpacket", "ackmask", data_packet(lambda w: event_part(w, []), ack_bytes=4))
w = Writer(); header(w, 0, 0, 0, 1); put("netpacket", "ping", w.data())

# Ghost parts: creations, updates and kills of ghost entries, and the hostile forms.
def ghost_part(items, width=3):
    w = Writer()
    w.bit(1); w.uint(width - 3, 4)
    for index, kill, cls, text in items:
        w.bit(1); w.uint(index, width); w.bit(kill)
        if not kill:
            if cls is not None:
                w.uint(cls, OBJECT_WIDTH)
            w.bit(0); w.string(text)
    w.bit(0)
    return w.data()
GHOSTS = {
    "create": ghost_part([(0, 0, 0, "Hello World!"), (1, 0, 1, "data/a.png")]),
    "create_kill": ghost_part([(5, 0, 0, "x"), (5, 1, None, None)]),
    "top_index": ghost_part([(4095, 0, 0, "top")], width=12),
    "wide": ghost_part([(5000, 0, 0, "wide")], width=15),
    "kill_free": ghost_part([(3, 1, None, None)]),
}
for name, data in GHOSTS.items():
    put("ghosts", name, bytes([0]) + data)
w = Writer(); w.uint(4093, 12); w.bit(1); w.uint(0, OBJECT_WIDTH); w.bit(0); w.string("always")
w.bit(1); w.bit(1); w.uint(CLASSES["ConnectionMessageEvent"], WIDTH); w.u32(1); w.uint(0, 3); w.uint(0, 13)
w.bit(0); w.bit(0)
put("ghosts", "always", bytes([1]) + w.data())

# Download traffic: requests into a server, sizes and chunks into a client.
def size_message(size):
    def write(w):
        w.uint(CLASSES["ConnectionMessageEvent"], WIDTH); w.u32(size); w.uint(5, 3); w.uint(0, 13)
    return write
def chunk(data):
    def write(w):
        w.uint(CLASSES["FileChunkEvent"], WIDTH); w.uint(len(data), 6)
        for b in data:
            w.u8(b)
    return write
def request(names):
    def write(w):
        w.uint(CLASSES["FileDownloadRequestEvent"], WIDTH); w.uint(len(names), 5)
        for n in names:
            w.bit(0); w.string(n)
    return write
DOWNLOADS = {
    "request": (0, [request(["data/have.png", "main.cs", "../x.png"])]),
    "request_none": (0, [request(["prefs.cs", "console.log"])]),
    "file": (1, [size_message(70), chunk(bytes(range(63))), chunk(bytes(7))]),
    "empty_then_file": (1, [chunk(b""), size_message(0)]),
    "too_long": (1, [size_message(10), chunk(bytes(20))]),
    "huge": (1, [size_message(0xFFFFFFFF)]),
    "next": (1, [(lambda w: (w.uint(0, WIDTH), w.u32(0), w.uint(4, 3), w.uint(0, 13)))]),
}
for name, (side, events) in DOWNLOADS.items():
    bits = Writer(); event_part(bits, events); bits.bit(0)
    put("downloads", name, bytes([side]) + bits.data())

# Query datagrams (serverquery): a selector byte (1 start a master query, 2 refresh one
# server, 4 answer with the last request's key, 8 cancel afterwards), then the datagram.
import socket, struct
def query(t, flags, key, body=b""):
    return struct.pack("<BBI", t, flags, key) + body
QUERIES = {
    "list_first": (1 | 4, query(8, 0, 0, struct.pack("<BBH", 0, 3, 2) + socket.inet_aton("127.0.0.1") + struct.pack("<H", 28000) + bytes(6))),
    "list_huge_count": (1 | 4, query(8, 0, 0, struct.pack("<BBH", 1, 3, 65535) + bytes(4))),
    "gametypes": (1, query(4, 0, 0, bytes([2, 4]) + b"Race" + bytes([3]) + b"Tag" + bytes([1, 4]) + b"Laps")),
    "ping": (0, query(14, 0, 5)),
    "info": (0, query(18, 2, 6)),
    "master_info": (0, query(10, 0, 7)),
    "ping_answer": (2 | 4, query(16, 0, 0, bytes([0, 4]) + b"VER1" + struct.pack("<III", 12, 12, 1430) + bytes([0, 4]) + b"Name")),
    "info_answer": (2, query(20, 0, 0, bytes(40))),
    "garbage": (3 | 8, bytes([20]) + bytes(range(256)) * 5),
}
for name, (selector, data) in QUERIES.items():
    put("serverquery", name, bytes([selector]) + data)
