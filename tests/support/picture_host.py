#!/usr/bin/env python3
"""A picture host for the tests, hostile on request: plain HTTP on a free
port of 127.0.0.1. Prints {"port": N} once listening and, for every answer
once it has ended, {"path": PATH, "sent": BYTES} on stdout. End of stdin
stops it.

    picture_host.py --folder DIR [--folder DIR...] [--endless-bytes N]

Paths:
  /endless.png    a PNG signature and then zeros, without a length, until
                  N bytes (1 GiB) are sent or the client goes
  /declared.png   the same, announced with a Content-Length of N
  /page           an HTML page, not a picture
  /<file>         the file of that name from the first folder that has it
"""

import argparse
import http.server
import json
import os
import sys
import threading

OUT = threading.Lock()


def report(**event):
    with OUT:
        print(json.dumps(event), flush=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def head(self, kind, length=None):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()

    def endless(self, announced):
        total = self.server.endless_bytes
        self.head("image/png", total if announced else None)
        block = b"\0" * 65536
        sent = 0
        try:
            first = b"\x89PNG\r\n\x1a\n" + block[8:]
            self.wfile.write(first)
            sent = len(first)
            while sent < total:
                piece = block[:min(len(block), total - sent)]
                self.wfile.write(piece)
                sent += len(piece)
        except OSError:
            pass
        return sent

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        sent = 0
        if path == "/endless.png":
            sent = self.endless(False)
        elif path == "/declared.png":
            sent = self.endless(True)
        elif path == "/page":
            body = b"<html><body>Not found</body></html>"
            self.head("text/html", len(body))
            self.wfile.write(body)
            sent = len(body)
        else:
            name = path.lstrip("/")
            data = None
            if name and "/" not in name and not name.startswith("."):
                for folder in self.server.folders:
                    try:
                        with open(os.path.join(folder, name), "rb") as f:
                            data = f.read()
                        break
                    except OSError:
                        continue
            if data is None:
                self.send_error(404)
            else:
                kind = "image/svg+xml" if name.endswith(".svg") else "image/png"
                self.head(kind, len(data))
                self.wfile.write(data)
                sent = len(data)
        self.close_connection = True
        report(path=path, sent=sent)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", action="append", default=[])
    parser.add_argument("--endless-bytes", type=int, default=1 << 30)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.folders = args.folder
    server.endless_bytes = args.endless_bytes
    threading.Thread(target=server.serve_forever, daemon=True).start()
    report(port=server.server_address[1])
    sys.stdin.read()


if __name__ == "__main__":
    main()
