#!/usr/bin/env python3
"""Writes fuzz/seeds/<target>/: small seed inputs taken from the tests' own
fixtures and tables. Run from the top of the tree when those change."""
import os
import re
import struct
import zlib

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
# Chat history files (tests/teamroom/history): records with the user name,
# without it, both mixed, and cut or damaged ends.
def history(time, direction, message, name=None, first=':', second=':'):
    head = struct.pack('>I', time) + first.encode('utf-16-be') + direction.encode('utf-16-be') \
        + second.encode('utf-16-be') + qstr(message)
    return head if name is None else head + qstr(name)


named = history(1700000000, '<', 'hi <b>', 'Bo') + history(1700000001, '>', 'a\nb ann@example.com', 'Bo')
nameless = history(1700000000, '<', 'hi') + history(1700000001, '>', 'x@ab.cd x@ab.cd')
w('history', 'named', named)
w('history', 'nameless', nameless)
w('history', 'mixed', history(1700000000, '<', 'a') + history(1700000001, '>', 'b', 'Bo') + history(12, '<', 'cc')
  + history(2, '>', 'd', 'Bo'))
w('history', 'outgoing-a', history(10, '>', 'a', 'Bo'))
w('history', 'cut', named + history(1700000002, '<', 'cut')[:-3])
w('history', 'bad-separator', named + history(1700000002, '<', 'x', 'Bo', ';') + named)
w('history', 'odd-length', named + struct.pack('>IHHHI', 1, 0x3a, 0x3e, 0x3a, 3) + named)
w('history', 'past-end', named + struct.pack('>IHHHI', 1, 0x3a, 0x3e, 0x3a, 0x100000) + b'ab')
# Recent screensnaps indexes: the store's byte fixture, cut inside its last
# entry, and with a string length that claims more than the file holds.
snaps = open('tests/screensnap/data/screensnaps-v11.rc', 'rb').read()
w('screensnaps', 'fixture', snaps)
w('screensnaps', 'cut', snaps[:-3])
w('screensnaps', 'header-only', struct.pack('>Q', 7))
w('screensnaps', 'huge-length', snaps[:8] + struct.pack('>Q', 2) + struct.pack('>I', 0xFFFFFFFE) + b'a' * 64)
# Camera drivers' answers (tests/camera/tst_devices.cpp): per node an open
# byte (4: ENOENT), per request a byte (5: EINVAL) and the record; then a
# stored description (path, name, text) and a settings value.
def cap(card):
    return bytes(16) + card.encode().ljust(32, b'\0') + bytes(104 - 48)


def fmtdesc(index, text, fourcc):
    return struct.pack('<III', index, 1, 0) + text.encode().ljust(32, b'\0') + fourcc + bytes(16)


def frmsize(index, fourcc, w, h):
    return struct.pack('<I', index) + fourcc + struct.pack('<III', 1, w, h) + bytes(44 - 20)


def nodes(cards):
    out = b''
    for n in range(65):
        out += (b'\x01\x01' + cap(cards[n])) if n in cards else b'\x04'
    return out


yuyv = b'YUYV'
probe = nodes({0: 'Fake Cam', 2: 'Other Cam'}) \
    + b'\x01' + b'\x01' + fmtdesc(0, 'YUYV 4:2:2', yuyv) + b'\x05' \
    + b'\x01' + b'\x01' + frmsize(0, yuyv, 1280, 720) + b'\x01' + frmsize(1, yuyv, 320, 240) + b'\x05'
stored = qstr('/dev/video3') + qstr('USB Camera') + qstr('USB Camera (/dev/video3)') + struct.pack('>I', 10) \
    + b'\x00' + qstr('/dev/video1')
w('videodevices', 'two-cameras', probe + stored.ljust(len(probe), b'\0'))
interrupted = nodes({}).replace(b'\x04', b'\x01\x00' + b'\x01' + cap('Slow Cam'), 1)
w('videodevices', 'interrupted', interrupted + stored.ljust(len(interrupted), b'\0'))
# Pictures: the picture host's fixtures, good and hostile, and those real
# encoders wrote (their make.sh left out); the latter also as picture files.
for folder in ('tests/support/data/pictures', 'tests/support/data/hostile-pictures',
               'tests/support/data/encoded-pictures'):
    for name in sorted(os.listdir(folder)):
        if name.endswith('.sh'):
            continue
        w('picturereader', name, open(os.path.join(folder, name), 'rb').read())
        if folder.endswith('encoded-pictures'):
            format_byte = {'png': b'\0', 'jpg': b'\1', 'gif': b'\2', 'bmp': b'\3'}[name.rsplit('.', 1)[1]]
            w('picturefile', name, format_byte + open(os.path.join(folder, name), 'rb').read())
# Picture files (tests/core/tst_picturefile.cpp): a format byte (0 PNG,
# 1 JPEG, 2 GIF, 3 BMP), then the file; a whole picture, one declaring 20000 x
# 20000, a text chunk claiming more than the file holds, one without its
# end, a GIF whose screen is far larger than its frame, a JPEG of more scans
# than allowed.
def png_chunk(kind, data, length=None):
    body = kind + data
    return struct.pack('>I', len(data) if length is None else length) + body + struct.pack('>I', zlib.crc32(body))


def png(width, height, rows=True):
    head = b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 1, 0, 0, 0, 0))
    pixels = zlib.compress(bytes(height * (1 + (width + 7) // 8)), 9) if rows else b''
    return head + png_chunk(b'IDAT', pixels) + png_chunk(b'IEND', b'')
w('picturefile', 'small', b'\0' + png(4, 4))
w('picturefile', 'declares-20000', b'\0' + png(20000, 20000, rows=False))
w('picturefile', 'text-beyond-file', b'\0' + png(1, 1)[:33] + png_chunk(b'tEXt', b'a', 1160000000))
w('picturefile', 'no-end', b'\0' + png(4, 4)[:-12])
w('picturefile', 'png-named-jpeg', b'\1' + open('tests/support/data/pictures/alice.png', 'rb').read())
w('picturefile', 'gif-screen-13000', b'\2' + open('tests/support/data/hostile-pictures/screen-13000.gif', 'rb').read())
# A 1 x 1 PNG whose pixel data inflate to 1 MiB, far more than its row.
inflating = png(1, 1)[:33] + png_chunk(b'IDAT', zlib.compress(bytes(1 << 20), 9)) + png_chunk(b'IEND', b'')
w('picturefile', 'png-inflating-1m', b'\0' + inflating)
w('picturereader', 'inflating-1m.png', inflating)
# A PNG declaring 1000000 x 1000000 whose pixel data, 64 KiB of compressed
# zeros, inflate to 64 MiB, well within its rows: refused for its size
# before any of it is inflated. A MiB of zeros compressed and flushed is a
# block that stands for a MiB more wherever it is repeated.
zeros = zlib.compressobj(9)
head = zeros.compress(bytes(1 << 20)) + zeros.flush(zlib.Z_SYNC_FLUSH)
block = zeros.compress(bytes(1 << 20)) + zeros.flush(zlib.Z_SYNC_FLUSH)
blocks = (64 * 1024 - len(head)) // len(block)
mib = 1 + blocks
pixels = head + block * blocks + b'\x03\x00' + struct.pack('>I', ((mib << 20) % 65521) << 16 | 1)
assert len(zlib.decompress(pixels)) == mib << 20
huge = png(1000000, 1000000, rows=False)[:33] + png_chunk(b'IDAT', pixels) + png_chunk(b'IEND', b'')
w('picturefile', 'png-declares-1000000-inflating', b'\0' + huge)
w('picturereader', 'declares-1000000-inflating.png', huge)
w('picturefile', 'jpeg-scans-100', b'\1' + open('tests/support/data/hostile-pictures/scans-100.jpg', 'rb').read())
# A 1 x 1 PNG whose header comes again, declaring 1000000 x 1000000, with
# the 64 KiB of compressed zeros above: refused as the header comes again,
# nothing inflated past the first header's row.
again = png(1, 1) [:-12] + huge[8:-12] + png_chunk(b'IEND', b'')
w('picturefile', 'png-header-again', b'\0' + again)
w('picturereader', 'header-again.png', again)
# A 1 x 1 PNG with compressed text chunks of a MiB each, which the decoder
# never gets.
text = png_chunk(b'zTXt', b'Comment\0\0' + zlib.compress(bytes(1 << 20), 9))
with_text = png(1, 1)[:-12] + text * 4 + png_chunk(b'IEND', b'')
w('picturefile', 'png-compressed-text', b'\0' + with_text)
w('picturereader', 'compressed-text.png', with_text)


# A 1 x 1 GIF whose codes each define the next table entry until the table
# is full, then repeat the longest: about 2,700 pixels a byte, 64 KiB of
# them. Codes are written at the width the decoder reads them at.
def gif_long_codes(size):
    codes, bits, held, width, nxt = bytearray(), 0, 0, 3, 6

    def put(code):
        nonlocal bits, held, width, nxt
        bits |= code << held
        held += width
        while held >= 8:
            codes.append(bits & 0xff)
            bits >>= 8
            held -= 8
    put(4)
    put(0)
    while nxt < 4096:
        put(nxt)
        nxt += 1
        if nxt >= 1 << width and width < 12:
            width += 1
    while len(codes) < size:
        put(4095)
    data = bytes([2]) + b''.join(bytes([len(codes[i:i + 255])]) + codes[i:i + 255]
                                 for i in range(0, len(codes), 255)) + b'\0'
    return b'GIF89a' + struct.pack('<HH', 1, 1) + b'\x80\0\0' + b'\0\0\0\xff\xff\xff' \
        + b',' + struct.pack('<HHHH', 0, 0, 1, 1) + b'\0' + data + b';'
w('picturefile', 'gif-long-codes', b'\2' + gif_long_codes(64 * 1024))
w('picturereader', 'long-codes.gif', gif_long_codes(64 * 1024))
# A 3 x 2 BMP of 24 bits a pixel stored from the top down (a negative height).
rows = b''.join(bytes([0, 0, 255] * 3) + b'\0\0\0' for _ in range(2))
bmp = b'BM' + struct.pack('<IHHI', 54 + len(rows), 0, 0, 54) \
    + struct.pack('<IiiHHIIiiII', 40, 3, -2, 1, 24, 0, len(rows), 2835, 2835, 0, 0) + rows
w('picturefile', 'bmp-top-down', b'\3' + bmp)
w('picturereader', 'top-down.bmp', bmp)
# Camera streams: the capture test's recorded streams, Motion-JPEG and raw.
for name in ('three-frames.mjpeg', 'wide-frames.mjpeg', 'tiny-frame.y4m'):
    w('capturestream', name, open(os.path.join('tests/camera/data', name), 'rb').read())

# Messages and search texts of the conversation tests: flags byte, search
# text, NUL, message.
for i, (pattern, body) in enumerate([('a.b', 'a.b axb a.b'), ('(', 'f(x) ('), ('zIrKo', 'Zirko zirko ZIRKO'),
                                     ('', 'see www.example.org. and file:///etc/passwd'),
                                     ('x', 'javascript:alert(1) (https://a.example/x?y=1)'),
                                     ('cat', 'cat concat cat. cats\nFTP://files.example/a'),
                                     ('b@cd', 'mail ab@cd.ef or b@cd.ef, then x@cd.ef.gh x@cd.ef'),
                                     ('@', 'ab@cd.ef,b@cd.ef;ab@cd.efab@cd.ef a@b.cc@d.ee'),
                                     ('ef', '<b>ab@cd.ef</b>&b@cd.ef "b@cd.ef" &amp;ab@cd.ef'),
                                     ('u/', 'see http://www.example.org/u/ab@cd.ef?x=1 or b@cd.ef')]):
    w('conversationview', '%02d' % i, bytes([i % 8]) + pattern.encode() + b'\0' + body.encode())


# The older client's conversation files (tests/teamroom/history/tst_import).
w('historyimport', 'hello', b'1400000000:>:x:hello\\012world\n1400000005:<:x:bye\n')
w('historyimport', 'no-start', b'a line without a colon\n1400000500:<:x:first\n')
w('historyimport', 'coded-break-only', b'\\012')
w('historyimport', 'long-line', b'1400000000:<:x:' + b'a' * 70000 + b'\n1400000001:<:x:next\n')
w('historyimport', 'nul', b'5:>:y:ab\0cd\n5:>:y:a\xff\xfe\n5:>:hi\n')

# What a picture costs to decode: the picture files' seeds (a format byte,
# then the file; the real encoders' pictures among them), and the picture
# host's fixtures, each behind its format's byte.
kinds = {'.png': 0, '.jpg': 1, '.jpeg': 1, '.gif': 2, '.bmp': 3}
for name in sorted(os.listdir(base + 'picturefile')):
    w('picturecost', name, open(base + 'picturefile/' + name, 'rb').read())
for folder in ('tests/support/data/pictures', 'tests/support/data/hostile-pictures'):
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            kind = kinds.get(os.path.splitext(name)[1].lower())
            if kind is not None:
                w('picturecost', name, bytes([kind]) + open(os.path.join(root, name), 'rb').read())
