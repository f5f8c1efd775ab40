#!/usr/bin/env python3
"""Writes fuzz/seeds/<target>/: small seed inputs taken from the tests' own
fixtures and tables. Run from the top of the tree when those change."""
import os
import re
import struct

base = 'fuzz/seeds/'


def w(target, name, data):
    os.makedirs(base + target, exist_ok=True)
    with open(base + target + '/' + name, 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def c_bytes(literal):
    return bytes(literal, 'latin1').decode('unicode_escape').encode('latin1')


def qstr(s):
    d = s.encode('utf-16-be')
    return struct.pack('>I', len(d)) + d


# Answer bodies of the answer parser's table; the first byte picks the type.
src = open('tests/network/tst_cnetworkresponse.cpp').read()
rows = re.findall(r'QTest::newRow\("([^"]+)"\)\s*<<\s*(text|xml|json)\s*<<\s*QByteArray\("((?:[^"\\]|\\.)*)"\)', src)
kinds = {'text': 0, 'xml': 1, 'json': 2}
for i, (name, kind, body) in enumerate(rows):
    w('response', '%02d' % i, bytes([kinds[kind]]) + c_bytes(body))
    if kind == 'json':
        w('json', '%02d' % i, c_bytes(body))

# Scripts of the runner's table.
src = open('tests/automated_tests/tst_catm.cpp').read()
for i, body in enumerate(re.findall(r'QByteArray\("((?:[^"\\]|\\.)*)"\)', src)):
    w('script', '%02d' % i, c_bytes(body))

# The older client's config.
w('tovani', 'config', open('tests/tasks/data/tovani/config', 'rb').read())
w('tovani', 'memos', b"NPrevMemos=2\nPrevMemos=<V1>MTM3MTAyODgwMA==,,,bWVtbw==\n")

# Previous-memos files: the tables' inline files.
src = open('tests/tasks/tst_previousmemos.cpp').read()
for i, body in enumerate(re.findall(r'QByteArray\("(<(?:[^"\\]|\\.)*)"\)', src)):
    w('memocache', '%02d' % i, c_bytes(body))
w('memocache', 'written', '<?xml version="1.0" encoding="UTF-8"?>\n<PreviousMemos>\n    <memo>\n'
  '        <text>memo 1</text>\n        <timestamp>1700000060</timestamp>\n        <task_code>C</task_code>\n'
  '        <task_id>t1</task_id>\n        <task_description>desc</task_description>\n    </memo>\n</PreviousMemos>\n')

# Rules files of the notification rules' table: records of id, actions,
# events and the permanent flag.
def rule(uid, actions, events, permanent):
    return qstr(uid) + struct.pack('>iiB', actions, events, permanent)
w('notifications', 'one', rule('ab', 5, 1, 1))
w('notifications', 'later-wins', rule('ab', 2, 1, 1) + rule('cd', 1, 2, 1) + rule('ab', 1, 8, 0))
w('notifications', 'cut', rule('ab', 2, 1, 1) + rule('cd', 1, 2, 1)[:-3])
w('notifications', 'odd-id', rule('ab', 2, 1, 1) + bytes.fromhex('00000003616263'))

# Settings files of the settings files' table, and the embedded defaults.
src = open('tests/core/tst_settingsfiles.cpp').read()
for i, body in enumerate(re.findall(r'<< QByteArray\("((?:[^"\\]|\\.)*)"(?:, \d+)?\)', src)):
    w('settings', '%02d' % i, c_bytes(body))
w('settings', 'defaults', open('resources/default.conf', 'rb').read())

# A cache file: header (magic, size, company, user, written) and the request
# fixture; and the request's stream form alone.
req = open('tests/network/data/request-v11.bin', 'rb').read()
written = struct.pack('>IIb', 2459216, 45015000, 0)
header = struct.pack('>Q', 0x987654321) + struct.pack('>i', 42) + qstr('acme') + qstr('john') + written
w('cacherecord', 'golden', header + req)
w('cacherecord', 'request-only', req)

# Session-id records: id, valid-till, uid.
w('sessionid', 'valid', qstr('abc123') + struct.pack('>IIb', 2461000, 3600000, 1) + qstr('u1'))
w('sessionid', 'null', b'\xff\xff\xff\xff' + struct.pack('>IIb', 0, 0xffffffff, 1) + b'\xff\xff\xff\xff')

# HTTP answers as the web-API stand-in sends them.
w('httpframing', 'length', b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 17\r\n\r\n{\"status\":\"S_OK\"}")
w('httpframing', 'chunked', b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n"
  b"5\r\nstatu\r\n8\r\ns=S_OK\r\n\r\n0\r\n\r\n")
w('httpframing', 'xml', b"HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<r><status>S_OK</status></r>")
w('httpframing', 'json', b"HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"response\":{\"status\":\"S_END\"}}")
w('httpframing', 'maintenance', b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n")

# NTP replies (tests/tracker/tst_timesync.cpp): our transmit stamp, then the
# datagram.
stamp = bytes.fromhex('1122334455667788')


def ntp(leap, mode, stratum, originate, seconds, size=48):
    packet = bytes([(leap << 6) | (4 << 3) | mode, stratum]) + bytes(22) + originate \
        + struct.pack('>II', seconds + 7, 0) + struct.pack('>II', seconds, 0)
    return stamp + packet[:size]


w('ntpreply', 'answer', ntp(0, 4, 2, stamp, 3908988800))
w('ntpreply', 'wrong-originate', ntp(0, 4, 2, bytes(8), 3908988800))
w('ntpreply', 'kiss-of-death', ntp(0, 4, 0, stamp, 3908988800))
w('ntpreply', 'short', ntp(0, 4, 2, stamp, 3908988800, 47))

# Stored hotkeys: the texts of the key combinations' table.
src = open('tests/hotkeys/tst_ckeycomb.cpp').read()
for i, text in enumerate(re.findall(r'QTest::newRow\("[^"]+"\)\s*<<\s*"((?:[^"\\]|\\.)*)"', src)):
    w('keycomb', '%02d' % i, c_bytes(text))
