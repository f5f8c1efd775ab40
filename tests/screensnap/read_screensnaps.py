#!/usr/bin/env python3
"""Reads a recent screensnaps index ("screensnaps.rc") the way its format is
written down, without the toolkit: the last id given (64 bits), then entries
of id, team id, creation time (Julian day, milliseconds of the day, a signed
time-spec byte), description, local path, picture path, short URL and title,
to the end of the file. Strings are a 32-bit byte length (0xFFFFFFFF: none)
and UTF-16BE. Prints JSON; a cut entry ends the list with "trailing" bytes."""
import json
import struct
import sys


def main(path):
    data = open(path, 'rb').read()
    pos = 0

    def take(n):
        nonlocal pos
        if pos + n > len(data):
            raise EOFError
        chunk = data[pos:pos + n]
        pos += n
        return chunk

    def string():
        (length,) = struct.unpack('>I', take(4))
        if length == 0xFFFFFFFF:
            return None
        return take(length).decode('utf-16-be')

    (max_id,) = struct.unpack('>Q', take(8))
    entries = []
    while pos < len(data):
        start = pos
        try:
            (item_id,) = struct.unpack('>Q', take(8))
            team = string()
            created = take(9)
            jd, ms, spec = struct.unpack('>IIb', created)
            entry = {'id': item_id, 'teamId': team,
                     'createdOn': {'julianDay': jd, 'msecs': ms, 'spec': spec, 'hex': created.hex()}}
            for field in ('description', 'localPath', 'pixmapPath', 'shortUrl', 'title'):
                entry[field] = string()
        except EOFError:
            print(json.dumps({'maxId': max_id, 'entries': entries, 'trailing': len(data) - start}))
            return
        entries.append(entry)
    print(json.dumps({'maxId': max_id, 'entries': entries, 'trailing': 0}))


if __name__ == '__main__':
    main(sys.argv[1])
