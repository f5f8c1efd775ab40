#!/usr/bin/env python3
"""Scripted NTP server for the tests: answers each request on a UDP port of
one loopback address with a reply shaped by --kind, then keeps serving.

    ntp_responder.py --addr 127.0.0.2 [--port N] --kind KIND [--seconds S]

S is the time it announces, in seconds since 1970 (transmit and receive
stamps); a negative S announces the system's time of each reply. KIND: "good" (mode 4, stratum 2, our transmit stamp as originate),
"wrong-originate", "mode3", "stratum0", "stratum16", "li3", "short" (47 bytes),
"zero-transmit", "silent" (never answers). Prints {"port": N} once bound and
one line {"request": HEX} per request received. End of stdin stops it.
"""

import argparse
import json
import socket
import struct
import sys
import threading
import time

ERA = 2208988800


def reply(kind, request, seconds):
    origin = request[40:48] if len(request) >= 48 else b"\0" * 8
    if kind == "wrong-originate":
        origin = bytes(b ^ 0x5A for b in origin)
    li, mode, stratum = 0, 4, 2
    if kind == "mode3":
        mode = 3
    elif kind == "stratum0":
        stratum = 0
    elif kind == "stratum16":
        stratum = 16
    elif kind == "li3":
        li = 3
    version = (request[0] >> 3) & 7 if request else 4
    stamp = struct.pack("!II", seconds + ERA, 0)
    transmit = b"\0" * 8 if kind == "zero-transmit" else stamp
    packet = bytes([(li << 6) | (version << 3) | mode, stratum, 6, 0xEC]) + b"\0" * 8 + b"LOCL" \
        + stamp + origin + stamp + transmit
    return packet[:47] if kind == "short" else packet


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--addr", default="127.0.0.2")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--kind", default="good")
    parser.add_argument("--seconds", type=int, default=2000000000)
    args = parser.parse_args()

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((args.addr, args.port))
    print(json.dumps({"port": sock.getsockname()[1]}), flush=True)

    def serve():
        while True:
            data, peer = sock.recvfrom(2048)
            print(json.dumps({"request": data.hex()}), flush=True)
            if args.kind != "silent":
                seconds = args.seconds if args.seconds >= 0 else int(time.time())
                sock.sendto(reply(args.kind, data, seconds), peer)

    threading.Thread(target=serve, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
