#!/usr/bin/env python3
"""A scripted XMPP server peer for the chat stream tests.

Listens on a free port of 127.0.0.1 (and the same port of ::1 when it can),
prints {"port": N} on stdout, then plays the script (a JSON list of steps,
given in --script) on every connection it accepts, one after the other.
Every connection, received chunk, step and close goes to --log as one JSON
line. Steps:
  {"expect": REGEX}      waits (10 s) for the bytes received since the last
                         match to match; named groups become ${name} values
  {"send": TEXT}         sends TEXT (${name} filled in)
  {"chunks": [TEXT...], "pause": MS}
                         sends each piece alone, MS apart (separate reads)
  {"big": {"prefix": A, "repeat": B, "count": N, "suffix": C}}
                         sends A + B*N + C, in 64 KiB writes
  {"starttls": true}     turns the connection into TLS (server side)
  {"sleep": MS}
  {"close": true}        closes the connection
After the last step the connection is held until the client closes it.
Ends when its standard input closes.
"""
import argparse
import json
import re
import socket
import ssl
import sys
import threading
import time

log_lock = threading.Lock()


def log(path, **event):
    event["t"] = time.time()
    with log_lock, open(path, "a", encoding="utf-8") as f:
        f.write(json.dumps(event) + "\n")


def fill(text, values):
    return re.sub(r"\$\{(\w+)\}", lambda m: values.get(m.group(1), ""), text)


class Connection:
    def __init__(self, sock, number, args, steps):
        self.sock = sock
        self.number = number
        self.args = args
        self.steps = steps
        self.buffer = ""
        self.values = {}

    def log(self, **event):
        log(self.args.log, connection=self.number, **event)

    def receive(self, timeout):
        self.sock.settimeout(timeout)
        try:
            data = self.sock.recv(65536)
        except socket.timeout:
            return None
        except (ssl.SSLError, OSError) as error:
            self.log(event="error", text=str(error))
            return b""
        if data:
            text = data.decode("utf-8", "replace")
            self.log(event="recv", data=text)
            self.buffer += text
        return data

    def expect(self, pattern):
        regex = re.compile(pattern, re.S)
        deadline = time.time() + 10
        while True:
            match = regex.search(self.buffer)
            if match:
                self.values.update({k: v for k, v in match.groupdict().items() if v is not None})
                self.buffer = self.buffer[match.end():]
                return True
            left = deadline - time.time()
            if left <= 0:
                self.log(event="timeout", pattern=pattern)
                return False
            data = self.receive(left)
            if data == b"":
                self.log(event="closed")
                return False

    def send(self, text):
        data = fill(text, self.values).encode("utf-8")
        self.sock.sendall(data)
        self.log(event="sent", size=len(data))

    def run(self):
        for index, step in enumerate(self.steps):
            self.log(event="step", index=index)
            if "expect" in step:
                if not self.expect(step["expect"]):
                    self.sock.close()
                    return
            elif "send" in step:
                self.send(step["send"])
            elif "chunks" in step:
                for piece in step["chunks"]:
                    self.send(piece)
                    time.sleep(step.get("pause", 200) / 1000.0)
            elif "big" in step:
                big = step["big"]
                data = (big.get("prefix", "") + big.get("repeat", "") * big.get("count", 0)
                        + big.get("suffix", "")).encode("utf-8")
                try:
                    for i in range(0, len(data), 65536):
                        self.sock.sendall(data[i:i + 65536])
                except OSError as error:
                    self.log(event="error", text=str(error))
                self.log(event="sent", size=len(data))
            elif "starttls" in step:
                context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
                context.load_cert_chain(self.args.cert, self.args.key)
                try:
                    self.sock = context.wrap_socket(self.sock, server_side=True)
                except (ssl.SSLError, OSError) as error:
                    self.log(event="tls-failed", text=str(error))
                    self.sock.close()
                    return
                self.log(event="tls")
            elif "sleep" in step:
                time.sleep(step["sleep"] / 1000.0)
            elif "close" in step:
                self.sock.close()
                self.log(event="closed-by-peer")
                return
        self.log(event="done")
        while True:
            data = self.receive(3600)
            if data == b"":
                break
        self.log(event="closed")
        self.sock.close()


def serve(server, args, steps, counter):
    while True:
        try:
            sock, _ = server.accept()
        except OSError:
            return
        with log_lock:
            counter[0] += 1
            number = counter[0]
        log(args.log, connection=number, event="connect")
        threading.Thread(target=Connection(sock, number, args, steps).run, daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    with open(args.script, encoding="utf-8") as f:
        steps = json.load(f)

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    port = server.getsockname()[1]
    counter = [0]
    servers = [server]
    try:
        server6 = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
        server6.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        server6.bind(("::1", port))
        server6.listen(8)
        servers.append(server6)
    except OSError:
        pass
    for s in servers:
        threading.Thread(target=serve, args=(s, args, steps, counter), daemon=True).start()
    print(json.dumps({"port": port}), flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
