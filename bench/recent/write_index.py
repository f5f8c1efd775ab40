#!/usr/bin/env python3
"""Writes a recent screensnaps index ("screensnaps.rc") of N entries in the
format tests/screensnap/read_screensnaps.py reads: the last id given, then
per entry id, team id, creation time (Julian day, milliseconds, time-spec
byte), description, local path, picture path, short URL and title. Every
entry points at the one picture copy given. Usage: write_index.py FILE N PNG"""
import struct
import sys


def qstring(text):
    data = text.encode('utf-16-be')
    return struct.pack('>I', len(data)) + data


def main(path, count, picture):
    out = [struct.pack('>Q', count)]
    for i in range(1, count + 1):
        uploaded = i % 3 == 0
        out.append(struct.pack('>Q', i))
        out.append(qstring('team%02d' % (i % 20)))
        out.append(struct.pack('>IIb', 2460000 + i // 50, (i * 7919) % 86400000, -1))
        out.append(qstring('Description of screensnap %d' % i))
        out.append(qstring('' if uploaded else '/home/user/Pictures/shot %05d.png' % i))
        out.append(qstring(picture))
        out.append(qstring('https://s.example.com/%06d' % i if uploaded else ''))
        out.append(qstring('Screensnap %05d of the %s build' % (i, ['alpha', 'beta', 'gamma', 'delta'][i % 4])))
    with open(path, 'wb') as f:
        f.write(b''.join(out))


if __name__ == '__main__':
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
