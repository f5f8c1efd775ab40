#!/usr/bin/env python3
"""bench/history/make_history.py FILE COUNT: a conversation file of COUNT
chat messages as the history writer stores them (time, ':', '<' or '>', ':',
message, user name), with a mail address in every 20th message (5 %)."""
import random
import struct
import sys

WORDS = ('ok', 'the', 'build', 'is', 'green', 'again', 'can', 'you', 'look', 'at', 'ticket', 'review',
         'tomorrow', 'thanks', 'meeting', 'moved', 'to', 'three', 'pm', 'I', 'pushed', 'fix', 'for',
         'login', 'screen', 'and', 'tests', '<b>', '&', 'deploy', 'done', 'lunch', '?', 'sure')


def qstr(s):
    d = s.encode('utf-16-be')
    return struct.pack('>I', len(d)) + d


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    rnd = random.Random(47)
    start = 1700000000
    with open(path, 'wb') as f:
        for i in range(count):
            words = [rnd.choice(WORDS) for _ in range(rnd.randint(2, 24))]
            if i % 20 == 0:
                words.insert(rnd.randint(0, len(words)), 'mail me at dev%d@example.com' % i)
            if i % 50 == 0:
                words.append('\nsecond line')
            message = ' '.join(words)
            direction = '<' if rnd.random() < 0.5 else '>'
            f.write(struct.pack('>I', start + i * 5) + ':'.encode('utf-16-be') + direction.encode('utf-16-be')
                    + ':'.encode('utf-16-be') + qstr(message) + qstr('Bo'))


if __name__ == '__main__':
    main()
