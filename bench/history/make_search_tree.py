#!/usr/bin/env python3
"""make_search_tree.py KIND FOLDER FILES PARTNERS: the bench trees of the
history search and import, deterministic.
- "stored": FOLDER/<jid>/<start> conversation files of this client (records
  of a 32-bit time, ':', '<' or '>', ':', the message and the user name, the
  strings as 32-bit byte lengths and UTF-16BE), the word "zebrafinch" in 1 %
  of the files; prints the files holding it, one a line.
- "older": FOLDER/<jid>/<n> text files of the older client, one
  "time:direction:x:message" line per message."""
import os
import random
import struct
import sys

WORD = 'zebrafinch'
WORDS = ('meeting tomorrow thanks please review the design budget call later '
         'sounds good sent invoice milestone draft update').split()


def qstr(s):
    d = s.encode('utf-16-be')
    return struct.pack('>I', len(d)) + d


def main():
    kind, folder, files, partners = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    rnd = random.Random(7)
    with_word = set(rnd.sample(range(files), files // 100))
    for i in range(files):
        jid = 'member%03d@chat.example.com' % (i % partners)
        os.makedirs(os.path.join(folder, jid), exist_ok=True)
        start = 1600000000 + i * 3600
        lines = []
        for n in range(rnd.randint(5, 30)):
            lines.append(' '.join(rnd.choice(WORDS) for _ in range(rnd.randint(3, 20))))
        if i in with_word:
            at = rnd.randrange(len(lines))
            lines[at] += ' ' + WORD
        if kind == 'stored':
            path = os.path.join(folder, jid, str(start))
            data = b''.join(struct.pack('>IHHH', start + n, 0x3a, 0x3c if n % 2 else 0x3e, 0x3a) + qstr(text)
                            + qstr('Bo') for n, text in enumerate(lines))
            if i in with_word:
                print(path)
        else:
            path = os.path.join(folder, jid, 'conversation%d' % i)
            data = ''.join('%d:%s:x:%s\n' % (start + n, '<' if n % 2 else '>', text)
                           for n, text in enumerate(lines)).encode()
        with open(path, 'wb') as f:
            f.write(data)


main()
