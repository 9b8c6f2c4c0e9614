#!/usr/bin/python3
"""The waiting and answering board: idle processor use, keystroke echo
latency over telnet against a minimal echo server as the floor, echo latency
over SSH against the telnet echo, and the time from a restart to answering
again.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_kernel.py [--seconds N] [--keys N]
"""

import argparse
import os
import select
import selectors
import socket
import statistics
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests"))
from lib.board import Board, Caller, free_port  # noqa: E402
from lib.site import make_site  # noqa: E402
from lib.ssh_caller import ssh_dial  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def idle_cpu(board, seconds):
    start_cpu, start = cpu_seconds(board.process.pid), time.time()
    time.sleep(seconds)
    used = cpu_seconds(board.process.pid) - start_cpu
    return 100.0 * used / (time.time() - start)


def echo_latencies(sock, count, echo_of):
    """Sends one key at a time and waits for its echo; seconds per key."""
    sock.settimeout(5)
    times = []
    for n in range(count):
        key, echo = echo_of(n)
        start = time.perf_counter()
        sock.sendall(key)
        got = b""
        while not got.endswith(echo):
            got += sock.recv(4096)
        times.append(time.perf_counter() - start)
    return times


def board_echo(board, count):
    caller = board.dial()
    caller.answer("Use ANSI Color ? ", "n", line=False)
    caller.expect("Your Full Name -> ")
    # A letter, then a backspace that erases it, so the line never fills.
    times = echo_latencies(caller.sock, count,
                           lambda n: (b"a", b"a") if n % 2 == 0 else (b"\b", b"\b \b"))
    caller.close()
    return times


def ssh_board_echo(board, count, known_hosts):
    """board_echo over SSH: the keys go through the OpenSSH client's
    pseudo-terminal, as a caller's would."""
    caller = ssh_dial(board, known_hosts)
    caller.answer("Use ANSI Color ? ", "n", line=False)
    caller.expect("Your Full Name -> ")
    times = []
    for n in range(count):
        key, echo = (b"a", b"a") if n % 2 == 0 else (b"\b", b"\b \b")
        start = time.perf_counter()
        os.write(caller.fd, key)
        got = b""
        while not got.endswith(echo):
            ready, _, _ = select.select([caller.fd], [], [], 5)
            if not ready:
                raise TimeoutError(f"no echo of key {n}")
            got += os.read(caller.fd, 4096)
        times.append(time.perf_counter() - start)
    caller.close()
    return times


def floor_echo(count):
    """A minimal single-threaded echo server on loopback, the same poll
    pattern (select and echo each byte at once) without a board behind it."""
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    port = server.getsockname()[1]

    def serve():
        conn, _ = server.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        sel = selectors.DefaultSelector()
        sel.register(conn, selectors.EVENT_READ)
        while True:
            sel.select()
            data = conn.recv(4096)
            if not data:
                return
            conn.sendall(b"\b \b" if data == b"\b" else data)

    thread = threading.Thread(target=serve, daemon=True)
    thread.start()
    sock = socket.create_connection(("127.0.0.1", port))
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    times = echo_latencies(sock, count,
                           lambda n: (b"a", b"a") if n % 2 == 0 else (b"\b", b"\b \b"))
    sock.close()
    thread.join(2)
    return times


def restart_to_waiting(board):
    """Seconds from the end of a call until the next run has loaded its
    files and logged its start, the step before the waiting screen, without
    the designed one-second wait of the restart."""
    caller = board.dial()
    caller.expect("Use ANSI Color ? ")
    runs = board.runs()
    caller.close()
    ended = time.perf_counter()
    while board.runs() <= runs:
        time.sleep(0.001)
    started = time.perf_counter()
    board.wait_runs(runs + 1)
    return started - ended - 1.0


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--keys", type=int, default=400)
    parser.add_argument("--restarts", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        site = make_site(Path(tmp) / "site")
        with Board(site, poll_ms=12) as board:
            cpu = idle_cpu(board, args.seconds)
            print(f"idle processor use | {cpu:.2f} % of a core | 0 % | - | waiting board, "
                  f"12 ms polls, {args.seconds:.0f} s")
            ours = board_echo(board, args.keys)
            floor = floor_echo(args.keys)
            for label, fraction in (("median", 0.5), ("99th percentile", 0.99)):
                a, b = percentile(ours, fraction) * 1e3, percentile(floor, fraction) * 1e3
                print(f"echo latency {label} | {a:.3f} ms | {b:.3f} ms | {a / b:.1f} | telnet on "
                      f"loopback, {args.keys} keys, floor a minimal select echo server")
            board.wait_runs(board.runs() + 1)
            restarts = [restart_to_waiting(board) for _ in range(args.restarts)]
            print(f"restart to waiting | {statistics.median(restarts) * 1e3:.0f} ms | - | - | "
                  f"median of {args.restarts}, without the designed 1 s wait, includes "
                  f"noticing the dropped carrier")
        port = free_port()
        board = Board(site, port=port, poll_ms=12, com_value=f"ssh:127.0.0.1:{port}")
        runs = board.runs()
        with board.start(wait=False):
            board.wait_runs(runs + 1)
            over_ssh = ssh_board_echo(board, args.keys, Path(tmp) / "known_hosts")
            for label, fraction in (("median", 0.5), ("99th percentile", 0.99)):
                a, b = percentile(over_ssh, fraction) * 1e3, percentile(ours, fraction) * 1e3
                print(f"echo latency over ssh {label} | {a:.3f} ms | {b:.3f} ms | {a / b:.1f} | "
                      f"ssh on loopback through the OpenSSH client on a pseudo-terminal, "
                      f"{args.keys} keys, floor the board's echo over telnet")


if __name__ == "__main__":
    main()
