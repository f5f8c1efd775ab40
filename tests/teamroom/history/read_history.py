#!/usr/bin/env python3
"""Prints the records of chat history files as JSON lines (file, time,
direction, message, user), read with struct alone: per record a big-endian
unsigned 32-bit time, the UTF-16 characters ':', '<' or '>', ':', then the
message and the user name, each a 32-bit byte length and UTF-16BE text.
Exits with 1 and a message on anything else."""
import json
import struct
import sys


def string(data, at):
    (length,) = struct.unpack_from('>I', data, at)
    at += 4
    if length == 0xffffffff:
        return None, at
    if length % 2 or at + length > len(data):
        raise ValueError('bad string length %d at byte %d' % (length, at - 4))
    return data[at:at + length].decode('utf-16-be'), at + length


def main():
    for path in sys.argv[1:]:
        with open(path, 'rb') as f:
            data = f.read()
        at = 0
        while at < len(data):
            start = at
            time, first, direction, second = struct.unpack_from('>IHHH', data, at)
            at += 10
            if first != 0x3a or second != 0x3a or direction not in (0x3c, 0x3e):
                raise ValueError('bad record at byte %d of %s' % (start, path))
            message, at = string(data, at)
            user, at = string(data, at)
            print(json.dumps({'file': path, 'time': time, 'direction': chr(direction),
                              'message': message, 'user': user}))


if __name__ == '__main__':
    try:
        main()
    except (ValueError, struct.error) as e:
        print(e, file=sys.stderr)
        sys.exit(1)
