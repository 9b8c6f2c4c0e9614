#!/usr/bin/python3
"""Keystroke echo on the web line against a minimal libwebsockets echo
server on the library's own service loop, in its own process, both
through the same hand-made WebSocket client, taking turns in one run.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_web.py [--keys N]
"""

import argparse
import base64
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_kernel import key_and_echo, system_calls_per_key  # noqa: E402
from common import floor_program, percentile, row  # noqa: E402
from lib.board import Board, free_port  # noqa: E402
from lib.site import make_site  # noqa: E402

ROUNDS = 4


class WebSocketCaller:
    """A WebSocket to /call that sends each key in a masked binary frame,
    as a browser does, and takes the payloads of what comes back."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /call HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: call\r\n\r\n").encode())
        self.raw = b""
        while b"\r\n\r\n" not in self.raw:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("closed in the handshake")
            self.raw += chunk
        status, self.raw = self.raw.split(b"\r\n\r\n", 1)
        if b" 101 " not in status.split(b"\r\n")[0]:
            raise ConnectionError(status.decode(errors="replace"))
        self.data = b""
        self.closed = False

    def send(self, payload):
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(bytes([0x82, 0x80 | len(payload)]) + mask + masked)

    def _frames(self):
        while len(self.raw) >= 2:
            length = self.raw[1] & 0x7F
            start = 2
            if length == 126:
                length, start = struct.unpack(">H", self.raw[2:4])[0], 4
            elif length == 127:
                length, start = struct.unpack(">Q", self.raw[2:10])[0], 10
            if len(self.raw) < start + length:
                return
            if self.raw[0] & 0x0F == 8:
                self.closed = True
            else:
                self.data += self.raw[start:start + length]
            self.raw = self.raw[start + length:]

    def receive(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            self.closed = True
        self.raw += chunk
        self._frames()

    def expect(self, wanted, timeout=30):
        deadline = time.time() + timeout
        while wanted not in self.data:
            if self.closed or time.time() > deadline:
                raise TimeoutError(f"no {wanted!r} in {self.data[-200:]!r}")
            self.receive()
        self.data = self.data[self.data.index(wanted) + len(wanted):]

    def close(self):
        self.sock.close()


def echo_latencies(caller, count):
    times = []
    for n in range(count):
        key, echo = key_and_echo(n)
        start = time.perf_counter()
        caller.send(key)
        while not caller.data.endswith(echo):
            caller.receive()
        times.append(time.perf_counter() - start)
        caller.data = b""
    return times


def board_caller(port, timeout=60):
    """Dials until the board answers (a board still starting says BUSY)."""
    deadline = time.time() + timeout
    while True:
        try:
            caller = WebSocketCaller(port)
            caller.expect(b"Use ANSI Color ? ")
            return caller
        except (ConnectionError, TimeoutError, OSError):
            if time.time() > deadline:
                raise
            time.sleep(0.2)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--keys", type=int, default=2000)
    args = parser.parse_args()
    per_round = args.keys // ROUNDS
    floor = subprocess.Popen([str(floor_program("ws_echo_server", ["websockets"]))], stdout=subprocess.PIPE)
    try:
        floor_caller = WebSocketCaller(int(floor.stdout.readline()))
        with tempfile.TemporaryDirectory() as tmp:
            site = make_site(Path(tmp) / "site")
            port = free_port()
            with Board(site, port=port, com_value=f"web:127.0.0.1:{port}") as board:
                caller = board_caller(port)
                caller.send(b"n")
                caller.expect(b"Your Full Name -> ")
                ours, theirs = [], []
                for _ in range(ROUNDS):
                    ours += echo_latencies(caller, per_round)
                    theirs += echo_latencies(floor_caller, per_round)
                keys = 400
                calls = system_calls_per_key(board.process.pid, None, keys, lambda n: echo_latencies(caller, n))
                floor_calls = system_calls_per_key(floor.pid, None, keys, lambda n: echo_latencies(floor_caller, n))
                caller.close()
        floor_caller.close()
    finally:
        floor.kill()
        floor.wait()
    for label, fraction in (("median", 0.5), ("99th percentile", 0.99)):
        a, b = percentile(ours, fraction) * 1e3, percentile(theirs, fraction) * 1e3
        row(f"web echo latency {label}", f"{a:.3f} ms", f"{b:.3f} ms", f"{a / b:.2f}",
            f"WebSocket on loopback, {per_round * ROUNDS} keys in {ROUNDS} rounds taking turns with the "
            f"floor, one masked frame a key; floor a minimal libwebsockets echo server on the "
            f"library's own service loop in its own process")
    row("web system calls per echoed key", f"{calls:.1f}", f"{floor_calls:.1f}", f"{calls / floor_calls:.2f}",
        f"strace -c -f over {keys} keys, every call counted (those that find nothing too); floor the "
        f"libwebsockets echo server under the same count")


if __name__ == "__main__":
    main()
