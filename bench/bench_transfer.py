#!/usr/bin/python3
"""ZMODEM download throughput through the board: a 10 MB file sent by the
tools' DSZ (lrzsz's sz) on the board's pseudo-terminal relay, over telnet
on loopback, to a caller's rz; beside it the floor, the same transfer
between sz and rz joined directly by a socket pair.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_transfer.py [--megabytes N] [--runs N]
"""

import argparse
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests"))
from lib import dialogues as d  # noqa: E402
from lib.board import SOURCE, Board  # noqa: E402
from lib.site import make_site  # noqa: E402
from lib.transfers import run_on_call  # noqa: E402
from lib.users import add_user  # noqa: E402

FILE_PROMPT = " Command [ D,G,L,Q,R,U,V,X,? ] => "


def through_board(board, caller_dir, name, runs):
    caller = board.dial()
    d.log_on(caller, "john doe", "secret")
    caller.key("f")
    caller.expect(FILE_PROMPT)
    seconds = []
    for _ in range(runs):
        received = caller_dir / name
        if received.exists():
            received.unlink()
        caller.key("d")
        caller.answer("[A]bort : \r\n", "z", line=False)
        caller.answer("<Cr> to Begin]: ", name)
        caller.answer("<Cr> to Begin]: ", "")
        caller.expect("Begin File Download NOW on YOUR end:")
        start = time.perf_counter()
        if run_on_call(caller, ["rz", "-q"], cwd=caller_dir, timeout=600) != 0:
            raise RuntimeError("rz failed through the board")
        seconds.append(time.perf_counter() - start)
        caller.expect(FILE_PROMPT)
    caller.close()
    return seconds


def direct(source_dir, caller_dir, name, runs):
    seconds = []
    for _ in range(runs):
        received = caller_dir / name
        if received.exists():
            received.unlink()
        ours, theirs = socket.socketpair()
        start = time.perf_counter()
        sender = subprocess.Popen(["sz", "-q", name], cwd=source_dir, stdin=ours, stdout=ours,
                                  stderr=subprocess.DEVNULL)
        receiver = subprocess.Popen(["rz", "-q"], cwd=caller_dir, stdin=theirs, stdout=theirs,
                                    stderr=subprocess.DEVNULL)
        ours.close()
        theirs.close()
        if receiver.wait(600) != 0 or sender.wait(600) != 0:
            raise RuntimeError("direct transfer failed")
        seconds.append(time.perf_counter() - start)
    return seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--megabytes", type=int, default=10)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    size = args.megabytes * 1024 * 1024
    with tempfile.TemporaryDirectory() as tmp:
        site = make_site(Path(tmp) / "site")
        add_user(site, 1, "JOHN DOE", "secret", 2000)
        name = "BIG.BIN"
        (site / "FILES" / name).write_bytes(os.urandom(size))
        caller_dir = Path(tmp) / "caller"
        caller_dir.mkdir()
        path = f"{SOURCE / 'tools'}:{os.environ['PATH']}"
        with Board(site, poll_ms=12, env={"PATH": path}) as board:
            board_seconds = through_board(board, caller_dir, name, args.runs)
        if (caller_dir / name).read_bytes() != (site / "FILES" / name).read_bytes():
            raise RuntimeError("the file arrived changed")
        floor_seconds = direct(site / "FILES", caller_dir, name, args.runs)
    ours = size / statistics.median(board_seconds) / 1e6
    floor = size / statistics.median(floor_seconds) / 1e6
    print(f"zmodem download through the relay | {ours:.1f} MB/s | {floor:.1f} MB/s | "
          f"{ours / floor:.2f} | {args.megabytes} MB of random bytes, median of {args.runs}, "
          f"telnet on loopback to a scripted caller's rz; floor sz and rz on a socket pair")


if __name__ == "__main__":
    main()
