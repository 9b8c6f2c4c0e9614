#!/usr/bin/python3
"""The first seconds of a call on each kind of line: from the caller's
connect to the sign-on banner, against the designed time of the rings and
waits (the modem rings and answers on the first ring, S0=1, and the board
lets each result line arrive for 2 s: 4,000 ms). The connect is the TCP
connect on the raw, telnet and rlogin lines, the WebSocket upgrade's
answer on the web line, and the OpenSSH client's report that it is
authenticated and enters the session on the SSH line.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_signon.py [--runs N]
"""

import argparse
import base64
import os
import socket
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import row, schedstat  # noqa: E402
from lib.board import BANNER, Board, Caller, RawCaller, Timeout, free_port  # noqa: E402
from lib.rlogin_caller import RloginCaller  # noqa: E402
from lib.site import make_site  # noqa: E402
from lib.ssh_caller import SshCaller  # noqa: E402

DESIGNED_MS = 4000.0
KINDS = tuple(os.environ.get("SIGNON_KINDS", "raw telnet rlogin ssh web").split())


class Busy(Exception):
    """The board is between calls (it answers BUSY): dial again."""


def banner_after(caller, start):
    try:
        caller.expect(BANNER, timeout=30)
    except Timeout:
        # BUSY, or a connection dropped unheard as the board restarts.
        if "BUSY" in caller.text() or not caller.text().strip():
            caller.close()
            raise Busy() from None
        raise
    return time.perf_counter() - start


def answered(dial):
    """Dials until the call is answered; the seconds of that call."""
    for _ in range(2000):
        try:
            return dial()
        except (Busy, ConnectionError):
            time.sleep(0.005)
    raise RuntimeError("the board answered BUSY throughout")


def tcp_call(kind, board):
    start = time.perf_counter()
    caller = {"rlogin": RloginCaller, "raw": RawCaller, "telnet": Caller}[kind](board.port)
    seconds = banner_after(caller, start)
    caller.close()
    return seconds


def ssh_call(board, known_hosts):
    """The OpenSSH client, verbose: its "Entering interactive session"
    (authenticated, the session about to open) is the connect, watched in
    its messages every half millisecond."""
    caller = SshCaller(board.port, known_hosts, extra=("-v",))
    while not caller.stderr_path.exists() or b"Entering interactive session" not in caller.stderr_path.read_bytes():
        if not caller.pump(0.0005):
            caller.close()
            raise Busy()  # turned away (reset) by a board between calls
    start = time.perf_counter()
    caller.answering = False
    seconds = banner_after(caller, start)
    caller.close()
    return seconds


def web_call(board):
    """A minimal WebSocket client: the upgrade, then the board's binary
    frames (a server's frames are never masked) until the banner."""
    sock = socket.create_connection(("127.0.0.1", board.port))
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    sock.settimeout(30)
    key = base64.b64encode(os.urandom(16)).decode()
    sock.sendall((f"GET /call HTTP/1.1\r\nHost: 127.0.0.1:{board.port}\r\nUpgrade: websocket\r\n"
                  f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
                  f"Origin: http://127.0.0.1:{board.port}\r\n\r\n").encode())
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(4096)
        if not chunk:
            raise RuntimeError("the web line closed during the upgrade")
        data += chunk
    start = time.perf_counter()
    head, data = data.split(b"\r\n\r\n", 1)
    if b" 101 " not in head.split(b"\r\n")[0]:
        raise RuntimeError(f"no upgrade: {head!r}")
    text = b""
    banner = BANNER.encode()
    while banner not in text:
        while True:
            if len(data) >= 2:
                length, at = data[1] & 0x7F, 2
                if length == 126:
                    length, at = int.from_bytes(data[2:4], "big"), 4
                elif length == 127:
                    length, at = int.from_bytes(data[2:10], "big"), 10
                if len(data) >= at + length:
                    text += data[at:at + length]
                    data = data[at + length:]
                    continue
            break
        if banner in text:
            break
        chunk = sock.recv(65536)
        if not chunk:
            if b"BUSY" in text or not text.strip():
                sock.close()
                raise Busy()
            raise RuntimeError("the web line closed before the banner")
        data += chunk
    seconds = time.perf_counter() - start
    sock.close()
    return seconds


def settled(pid):
    """Waits until the board's process has not run for 100 ms: it has
    started and waits for a call (a call dialled while it still starts
    would time the start as well)."""
    last = schedstat(pid)[0]
    while True:
        time.sleep(0.1)
        now = schedstat(pid)[0]
        if now == last:
            return
        last = now


def measure(site, kind, runs, tmp):
    port = free_port()
    board = Board(site, port=port, poll_ms=12, com_value=f"{kind}:127.0.0.1:{port}")
    seconds = []
    with board:
        for _ in range(runs):
            done = board.runs()
            settled(board.process.pid)
            if kind == "ssh":
                seconds.append(answered(lambda: ssh_call(board, Path(tmp) / "known_hosts")))
            elif kind == "web":
                seconds.append(answered(lambda: web_call(board)))
            else:
                seconds.append(answered(lambda: tcp_call(kind, board)))
            board.wait_runs(done + 1)
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        site = make_site(Path(tmp) / "site")
        figures = {kind: measure(site, kind, args.runs, tmp) for kind in KINDS}
    for kind in KINDS:
        median = statistics.median(figures[kind]) * 1e3
        worst = max(figures[kind]) * 1e3
        row(f"connect to sign-on, {kind} line", f"{median:.0f} ms", f"{DESIGNED_MS:.0f} ms (the designed waits)",
            f"{median / DESIGNED_MS:.3f}",
            f"{median - DESIGNED_MS:.1f} ms beyond the designed rings and waits (worst of {args.runs}: "
            f"{worst - DESIGNED_MS:.1f} ms), median of {args.runs} calls on loopback, each dropped at the banner")


if __name__ == "__main__":
    main()
