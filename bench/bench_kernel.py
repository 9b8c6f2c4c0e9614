#!/usr/bin/python3
"""The waiting and answering board: idle processor use against a minimal C
program polling as often; keystroke echo over telnet against a minimal C
echo server in its own process, with the system calls each echoed key
costs; echo over SSH against the echo over telnet, and against a minimal
echo server on libssh.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_kernel.py [--idle-seconds N] [--keys N]
"""

import argparse
import os
import select
import signal
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import floor_program, percentile, row, schedstat  # noqa: E402
from lib.board import Board, free_port  # noqa: E402
from lib.site import make_site  # noqa: E402
from lib.ssh_caller import SshCaller, ssh_dial  # noqa: E402

POLL_MS = 12
ROUNDS = 4


def key_and_echo(n):
    """A letter, then a backspace that erases it, so the line never fills."""
    return (b"a", b"a") if n % 2 == 0 else (b"\b", b"\b \b")


def echo_latencies(sock, count):
    """Sends one key at a time and waits for its echo; seconds per key."""
    sock.settimeout(5)
    times = []
    for n in range(count):
        key, echo = key_and_echo(n)
        start = time.perf_counter()
        sock.sendall(key)
        got = b""
        while not got.endswith(echo):
            got += sock.recv(4096)
        times.append(time.perf_counter() - start)
    return times


def polls_traced(pid, seconds):
    """The waits (poll, ppoll) the process began over `seconds`, counted
    by strace: each is a wake-up of the waiting board."""
    with tempfile.NamedTemporaryFile(prefix="korvo-strace-") as counts:
        tracer = subprocess.Popen(["strace", "-f", "-c", "-e", "trace=poll,ppoll", "-o", counts.name,
                                   "-p", str(pid)], stderr=subprocess.PIPE)
        while b"attached" not in tracer.stderr.readline():
            if tracer.poll() is not None:
                raise RuntimeError("strace ended before it attached")
        time.sleep(seconds)
        tracer.send_signal(signal.SIGINT)
        tracer.wait(10)
        summary = Path(counts.name).read_text()
    totals = [line.split() for line in summary.splitlines() if line.endswith(" total")]
    return int(totals[-1][3]) if totals else 0


def idle_use(board_pid, seconds):
    """Processor use of the waiting board, and of the floor waking as often
    as the board did, each over `seconds`, in per cent of one core; the
    board's wake-ups (its waits, counted apart so that the count does not
    weigh on the processor figure) per second."""
    start_ns, start = schedstat(board_pid)[0], time.monotonic_ns()
    time.sleep(seconds)
    wall = time.monotonic_ns() - start
    used_board = schedstat(board_pid)[0] - start_ns
    wakes = polls_traced(board_pid, seconds) / seconds
    interval_ms = max(1, round(1000 / wakes)) if wakes > 0 else -1  # -1: a poll without end
    floor = subprocess.Popen([str(floor_program("idle_poll")), str(interval_ms)])
    try:
        time.sleep(min(1.0, seconds))  # past its start
        floor_start, start = schedstat(floor.pid)[0], time.monotonic_ns()
        time.sleep(seconds)
        floor_wall = time.monotonic_ns() - start
        used_floor = schedstat(floor.pid)[0] - floor_start
    finally:
        floor.kill()
        floor.wait()
    return 100.0 * used_board / wall, 100.0 * used_floor / floor_wall, wakes, interval_ms, used_board / 1e6


class EchoFloor:
    """The C echo server, its own process, and one connection to it."""

    def __init__(self):
        self.process = subprocess.Popen([str(floor_program("echo_server"))], stdout=subprocess.PIPE)
        port = int(self.process.stdout.readline())
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def close(self):
        self.sock.close()
        self.process.wait(5)


def system_calls_per_key(pid, sock, keys, echo=None):
    """strace -c -f on a running process while `keys` keys are echoed (on
    the socket, or by `echo(keys)`): every system call of every thread, the
    ones that find nothing included, divided by the keys."""
    with tempfile.NamedTemporaryFile(prefix="korvo-strace-") as counts:
        tracer = subprocess.Popen(["strace", "-f", "-c", "-o", counts.name, "-p", str(pid)],
                                  stderr=subprocess.PIPE)
        threads = len(os.listdir(f"/proc/{pid}/task"))
        attached = 0
        while attached < threads:
            line = tracer.stderr.readline()
            if not line:
                raise RuntimeError("strace ended before it attached")
            attached += b"attached" in line
        if echo is None:
            echo_latencies(sock, keys)
        else:
            echo(keys)
        tracer.send_signal(signal.SIGINT)
        tracer.wait(10)
        summary = Path(counts.name).read_text()
    # % time, seconds, usecs/call, calls, [errors], "total"
    totals = [line.split() for line in summary.splitlines() if line.endswith(" total")]
    if not totals:
        raise RuntimeError("no total in strace's summary:\n" + summary)
    return int(totals[-1][3]) / keys


def pty_echo_latencies(fd, count):
    """The echo through the OpenSSH client's pseudo-terminal, as a caller's
    keys go: seconds per key."""
    times = []
    for n in range(count):
        key, echo = key_and_echo(n)
        start = time.perf_counter()
        os.write(fd, key)
        got = b""
        while not got.endswith(echo):
            ready, _, _ = select.select([fd], [], [], 5)
            if not ready:
                raise TimeoutError(f"no echo of key {n}")
            got += os.read(fd, 4096)
        times.append(time.perf_counter() - start)
    return times


def ssh_board_caller(board, known_hosts):
    caller = ssh_dial(board, known_hosts)
    caller.answer("Use ANSI Color ? ", "n", line=False)
    caller.expect("Your Full Name -> ")
    return caller


class SshEchoFloor:
    """The libssh echo server, its own process, and the OpenSSH client's
    session to it."""

    def __init__(self, known_hosts):
        self.process = subprocess.Popen([str(floor_program("ssh_echo_server", ["ssh"]))],
                                        stdout=subprocess.PIPE)
        port = int(self.process.stdout.readline())
        self.caller = SshCaller(port, known_hosts)
        self.caller.expect("ready\r\n")
        self.caller.answering = False

    def close(self):
        self.caller.close()
        self.process.wait(5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--idle-seconds", type=float, default=60)
    parser.add_argument("--keys", type=int, default=2000)
    args = parser.parse_args()
    per_round = args.keys // ROUNDS
    with tempfile.TemporaryDirectory() as tmp:
        site = make_site(Path(tmp) / "site")
        with Board(site, poll_ms=POLL_MS) as board:
            time.sleep(1)  # past the start's first looks
            ours, floor, wakes, interval, used_ms = idle_use(board.process.pid, args.idle_seconds)
            row("idle wake-ups", f"{wakes:.3f} a second", "0 (nothing happened)", "-",
                f"waiting board, its waits counted by strace over {args.idle_seconds:.0f} s with no call, key "
                f"or file change; what remains is the look at the data directory every 15 s")
            row("idle processor use", f"{ours:.4f} % of a core", f"{floor:.4f} %", f"{ours / max(floor, 1e-9):.2f}",
                f"waiting board over {args.idle_seconds:.0f} s of the scheduler's run time (/proc/PID/schedstat), "
                f"{used_ms:.2f} ms in all; floor a minimal C program polling a listening socket "
                + (f"every {interval} ms, as often" if interval > 0 else "without a timeout") + ", for as long")

            caller = board.dial()
            caller.answer("Use ANSI Color ? ", "n", line=False)
            caller.expect("Your Full Name -> ")
            echo = EchoFloor()
            board_times, floor_times = [], []
            for _ in range(ROUNDS):
                board_times += echo_latencies(caller.sock, per_round)
                floor_times += echo_latencies(echo.sock, per_round)
            conditions = (f"telnet on loopback, {per_round * ROUNDS} keys in {ROUNDS} rounds taking turns "
                          f"with the floor, a minimal C echo server (poll, recv, send) in its own process")
            for label, fraction in (("median", 0.5), ("99th percentile", 0.99)):
                a, b = percentile(board_times, fraction) * 1e3, percentile(floor_times, fraction) * 1e3
                row(f"echo latency {label}", f"{a:.3f} ms", f"{b:.3f} ms", f"{a / b:.2f}", conditions)
            keys = 400
            ours = system_calls_per_key(board.process.pid, caller.sock, keys)
            floor = system_calls_per_key(echo.process.pid, echo.sock, keys)
            row("system calls per echoed key", f"{ours:.1f}", f"{floor:.1f}", f"{ours / floor:.2f}",
                f"strace -c -f on the waiting call over {keys} keys, every call counted (those that "
                f"find nothing too); floor the C echo server under the same count")
            echo.close()
            caller.close()
            board.wait_runs(2)

        port = free_port()
        board = Board(site, port=port, poll_ms=POLL_MS, com_value=f"ssh:127.0.0.1:{port}")
        runs = board.runs()
        with board.start(wait=False):
            board.wait_runs(runs + 1)
            known_hosts = Path(tmp) / "known_hosts"
            caller = ssh_board_caller(board, known_hosts)
            over_ssh = pty_echo_latencies(caller.fd, per_round)
            for label, fraction in (("median", 0.5), ("99th percentile", 0.99)):
                a, b = percentile(over_ssh, fraction) * 1e3, percentile(board_times, fraction) * 1e3
                row(f"echo latency over ssh {label}", f"{a:.3f} ms", f"{b:.3f} ms", f"{a / b:.2f}",
                    f"ssh on loopback through the OpenSSH client on a pseudo-terminal, {per_round} "
                    f"keys; floor the board's echo over telnet above")
            floor = SshEchoFloor(Path(tmp) / "floor_known_hosts")
            board_times, floor_times = [], []
            for _ in range(ROUNDS):
                board_times += pty_echo_latencies(caller.fd, per_round)
                floor_times += pty_echo_latencies(floor.caller.fd, per_round)
            conditions = (f"ssh on loopback through the OpenSSH client on a pseudo-terminal, "
                          f"{per_round * ROUNDS} keys in {ROUNDS} rounds taking turns with the floor, "
                          f"a minimal echo server on libssh (its own event wait and a channel "
                          f"data callback) in its own process")
            for label, fraction in (("median", 0.5), ("99th percentile", 0.99)):
                a, b = percentile(board_times, fraction) * 1e3, percentile(floor_times, fraction) * 1e3
                row(f"ssh echo latency {label}", f"{a:.3f} ms", f"{b:.3f} ms", f"{a / b:.2f}", conditions)
            keys = 400
            ours = system_calls_per_key(board.process.pid, None, keys,
                                        lambda n: pty_echo_latencies(caller.fd, n))
            theirs = system_calls_per_key(floor.process.pid, None, keys,
                                          lambda n: pty_echo_latencies(floor.caller.fd, n))
            row("ssh system calls per echoed key", f"{ours:.1f}", f"{theirs:.1f}", f"{ours / theirs:.2f}",
                f"strace -c -f on the waiting SSH call over {keys} keys, every call counted; "
                f"floor the libssh echo server under the same count")
            floor.close()
            caller.close()


if __name__ == "__main__":
    main()
