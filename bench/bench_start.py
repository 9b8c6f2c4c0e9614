#!/usr/bin/python3
"""The end of a call to the next call's ring as a caller sees it, on a
small base and on a full one (32,767 messages of 99 lines, 263 MB); the
start after a kill, which checks the whole base, against the start after
a clean end; and the board's resident memory.

The caller hangs up at the sign-on question and dials again at once,
redialling whenever the line is busy; the ring is the first byte of the
call that is answered (the modem's telnet offer, sent as it takes the
call and rings).

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_start.py [--runs N]
"""

import argparse
import os
import signal
import socket
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import fill_base, resident_kb, row  # noqa: E402
from lib.board import Board  # noqa: E402
from lib.site import make_site, set_config_line  # noqa: E402

FULL_SLOTS, FULL_LINES = 32767, 99
SMALL_SLOTS, SMALL_LINES = 50, 20
ANSWERED = b"Use ANSI Color ? "
DESIGNED_WAIT = 1.0


def ringing_call(port, timeout=30):
    """Dials until a call is answered rather than refused BUSY. Returns
    the answered connection and the time its first byte arrived."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            sock = socket.create_connection(("127.0.0.1", port))
        except ConnectionRefusedError:
            time.sleep(0.0005)  # a new process has not bound the port yet
            continue
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        sock.settimeout(timeout)
        data = sock.recv(4096)
        rang = time.perf_counter()
        while data and b"BUSY" not in data and ANSWERED not in data:
            chunk = sock.recv(4096)
            if not chunk:
                break
            data += chunk
        if ANSWERED in data:
            return sock, rang
        sock.close()
    raise TimeoutError("no call was answered")


def restarts(board, runs):
    """Seconds from each hang-up to the next call's ring."""
    sock, _ = ringing_call(board.port)
    seconds = []
    for _ in range(runs):
        hung_up = time.perf_counter()
        sock.close()
        sock, rang = ringing_call(board.port)
        seconds.append(rang - hung_up)
    sock.close()
    return seconds


def stop_between_runs(board):
    """Ends a call and stops the board for good in the second between its
    clean end and the next start: the clean end's stamp stays."""
    sock, _ = ringing_call(board.port)
    sock.close()
    stamp = board.site / "KORVOEND.DAT"
    deadline = time.monotonic() + 20
    while not stamp.exists():
        if time.monotonic() > deadline:
            raise RuntimeError("the board stamped no clean end")
        time.sleep(0.001)
    os.killpg(board.process.pid, signal.SIGSTOP)
    clean = stamp.exists()
    os.killpg(board.process.pid, signal.SIGKILL)
    board.process.wait(5)
    return clean


def start_to_ring(board):
    """A fresh process: seconds from its start to the first call's ring,
    and its peak resident memory then."""
    started = time.perf_counter()
    board.start(wait=False)
    sock, rang = ringing_call(board.port)
    peak = resident_kb(board.process.pid, "VmHWM")
    sock.close()
    return rang - started, peak


def starts(board, runs):
    """Starts after a clean end and after a kill, taking turns."""
    clean, killed, clean_peaks, killed_peaks = [], [], [], []
    while len(clean) < runs:
        if stop_between_runs(board):
            seconds, peak = start_to_ring(board)
            clean.append(seconds)
            clean_peaks.append(peak)
        else:
            board.start(wait=False)
        os.killpg(board.process.pid, signal.SIGKILL)
        board.process.wait(5)
        seconds, peak = start_to_ring(board)
        killed.append(seconds)
        killed_peaks.append(peak)
    board.stop()
    return clean, killed, max(clean_peaks), max(killed_peaks)


def full_site(directory):
    site = make_site(directory, max_lines=FULL_LINES, max_msgs=FULL_SLOTS, max_users=1000)
    fill_base(site, FULL_SLOTS, FULL_LINES)
    set_config_line(site, 11, f" {FULL_SLOTS + 1} ".encode())
    return site


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        small = make_site(Path(tmp) / "small", max_lines=SMALL_LINES, max_msgs=SMALL_SLOTS)
        with Board(small) as board:
            small_restarts = restarts(board, args.runs)
            small_rss = resident_kb(board.process.pid)
        full = full_site(Path(tmp) / "full")
        with Board(full) as board:
            full_restarts = restarts(board, args.runs)
            full_rss = resident_kb(board.process.pid)
            clean, killed, clean_peak, killed_peak = starts(board, max(3, args.runs // 2))

    small_s, full_s = statistics.median(small_restarts), statistics.median(full_restarts)
    conditions = (f"hang-up at the sign-on to the ring of a call dialled at once (redialled while "
                  f"busy), median of {args.runs}")
    row("restart to the next ring, small base", f"{small_s * 1e3:.0f} ms",
        f"{DESIGNED_WAIT * 1e3:.0f} ms (the designed wait)", f"{small_s / DESIGNED_WAIT:.3f}",
        f"{SMALL_SLOTS} slots; {conditions}; {(small_s - DESIGNED_WAIT) * 1e3:.0f} ms beyond the wait")
    row("restart to the next ring, full base", f"{full_s * 1e3:.0f} ms",
        f"{small_s * 1e3:.0f} ms (small base)", f"{full_s / small_s:.3f}",
        f"{FULL_SLOTS} messages of {FULL_LINES} lines (263 MB); {conditions}; "
        f"{(full_s - DESIGNED_WAIT) * 1e3:.0f} ms beyond the designed 1 s wait")
    clean_s, killed_s = statistics.median(clean), statistics.median(killed)
    row("start after a kill, full base", f"{killed_s * 1e3:.0f} ms", f"{clean_s * 1e3:.0f} ms (after a clean end)",
        f"{killed_s / clean_s:.2f}",
        f"process start to the first ring, median of {len(killed)} taking turns; the start after a "
        f"kill checks the whole base (one pass over the headers and over the text file)")
    row("resident memory, waiting, full base", f"{full_rss / 1024:.1f} MB", f"{small_rss / 1024:.1f} MB (small base)",
        f"{full_rss / small_rss:.2f}", f"VmRSS after the restarts above; {FULL_SLOTS} against {SMALL_SLOTS} slots")
    row("peak memory of a start, full base", f"{killed_peak / 1024:.1f} MB (after a kill)",
        f"{clean_peak / 1024:.1f} MB (after a clean end)", f"{killed_peak / clean_peak:.2f}",
        "VmHWM of the run at its first ring")


if __name__ == "__main__":
    main()
