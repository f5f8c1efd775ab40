#!/usr/bin/env python3
"""TLS sink for the upload benches: reads one HTTP request per connection up to
its Content-Length, answers 200 "ok" (or the JSON text given as a third
argument) and closes. Prints its port first."""
import socket
import ssl
import sys
import threading

ANSWER = sys.argv[3].encode() if len(sys.argv) > 3 else b"ok"


def serve(conn):
    try:
        data = b""
        while b"\r\n\r\n" not in data:
            got = conn.recv(65536)
            if not got:
                return
            data += got
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        received = len(body)
        while received < length:
            got = conn.recv(262144)
            if not got:
                return
            received += len(got)
        kind = b"application/json" if ANSWER != b"ok" else b"text/plain"
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: " + kind + b"\r\nContent-Length: "
                     + str(len(ANSWER)).encode() + b"\r\nConnection: close\r\n\r\n" + ANSWER)
    except (OSError, ssl.SSLError):
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    cert, key = sys.argv[1], sys.argv[2]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)
    while True:
        raw, _ = listener.accept()
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (OSError, ssl.SSLError):
            raw.close()
            continue
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
