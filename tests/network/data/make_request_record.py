#!/usr/bin/env python3
"""Writes request-v11.bin: the data-stream record of the request that
tst_networkrequest builds in goldenRequest(), spelled out byte by byte in the
toolkit's version 11 (4.5) stream format, big-endian."""
import struct
import sys
from datetime import date

def u32(n): return struct.pack('>I', n)
def i32(n): return struct.pack('>i', n)
def i8(n): return struct.pack('>b', n)

def qstring(s):
    if s is None:
        return u32(0xFFFFFFFF)
    data = s.encode('utf-16-be')
    return u32(len(data)) + data

def qbytearray(b):
    if b is None:
        return u32(0xFFFFFFFF)
    return u32(len(b)) + b

# QVariant: type id, null flag, payload
def v_bool(b): return u32(1) + i8(0) + i8(1 if b else 0)
def v_int(n): return u32(2) + i8(0) + i32(n)
def v_uint(n): return u32(3) + i8(0) + u32(n)
def v_string(s): return u32(10) + i8(0) + qstring(s)
def v_bytes(b): return u32(12) + i8(0) + qbytearray(b)

def julian_day(d):
    # Julian day number of a Gregorian date
    return d.toordinal() + 1721425

def v_datetime_utc(d, msecs):
    # QDate as 32-bit Julian day, QTime as 32-bit msecs since midnight,
    # then the 4.x time-spec byte: 2 = UTC
    return u32(16) + i8(0) + u32(julian_day(d)) + u32(msecs) + i8(2)

def qmap(entries, value):
    out = u32(len(entries))
    for key in sorted(entries, key=lambda k: k.encode('utf-16-be')):
        out += qstring(key) + value(entries[key])
    return out

parameters = {
    'a': v_string('1'),
    'bytes': v_bytes(b'raw\x00tail'),
    'count': v_int(-3),
    'flag': v_bool(True),
    'memo': v_string('Caf\u00e9 \u20ac'),
    'time': v_datetime_utc(date(2021, 1, 1), (12 * 3600 + 30 * 60 + 15) * 1000),
    'top': v_uint(4294967294),
}
files = {'attachment': '/tmp/logs/zirko.tar.bz2', 'extra': '/tmp/\u00fcber.txt'}

record = (qmap(parameters, lambda v: v)
          + i32(42)
          + qbytearray(b'https://team.example.com/client/receiver/?session=abc')
          + qmap(files, qstring)
          + qstring('SessionId')
          + i32(1))

target = sys.argv[1] if len(sys.argv) > 1 else 'request-v11.bin'
with open(target, 'wb') as f:
    f.write(record)
