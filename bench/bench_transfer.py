#!/usr/bin/python3
"""ZMODEM throughput through the board: a 10 MB file sent by the tools'
DSZ (lrzsz's sz) on the board's pseudo-terminal relay, over telnet on
loopback, to a caller's rz, and the same file uploaded back; beside them
the floor, the same transfer between sz and rz joined directly by a
socket pair.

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
from lib.board import Board  # noqa: E402
from lib.site import TOOLS, make_site  # noqa: E402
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


def upload_through_board(board, caller_dir, name, runs):
    stored = board.site / "UPLOAD" / name
    caller = board.dial()
    d.log_on(caller, "john doe", "secret")
    caller.key("f")
    caller.expect(FILE_PROMPT)
    seconds = []
    for _ in range(runs):
        # Nothing to resume: the whole file goes up every time.
        if stored.exists():
            stored.unlink()
        caller.key("u")
        caller.answer("[A]bort: \r\n", "z", line=False)
        caller.expect("Begin File UpLoad NOW on YOUR end:")
        start = time.perf_counter()
        if run_on_call(caller, ["sz", "-q", "-y", name], cwd=caller_dir, timeout=600) != 0:
            raise RuntimeError("sz failed through the board")
        seconds.append(time.perf_counter() - start)
        caller.expect("INSTRUCTIONS ON PUTTING OUT SOME FIRES")
        caller.answer("> ", "/q")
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
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    size = args.megabytes * 1024 * 1024
    with tempfile.TemporaryDirectory() as tmp:
        site = make_site(Path(tmp) / "site")
        add_user(site, 1, "JOHN DOE", "secret", 2000)
        name = "BIG.BIN"
        (site / "FILES" / name).write_bytes(os.urandom(size))
        caller_dir = Path(tmp) / "caller"
        caller_dir.mkdir()
        path = f"{TOOLS}:{os.environ['PATH']}"
        with Board(site, poll_ms=12, env={"PATH": path}) as board:
            board_seconds = through_board(board, caller_dir, name, args.runs)
            if (caller_dir / name).read_bytes() != (site / "FILES" / name).read_bytes():
                raise RuntimeError("the download arrived changed")
            board.wait_runs(2)
            upload_seconds = upload_through_board(board, caller_dir, name, args.runs)
            if (site / "UPLOAD" / name).read_bytes() != (caller_dir / name).read_bytes():
                raise RuntimeError("the upload arrived changed")
        floor_seconds = direct(site / "FILES", caller_dir, name, args.runs)
    ours = size / statistics.median(board_seconds) / 1e6
    floor = size / statistics.median(floor_seconds) / 1e6
    print(f"zmodem download through the relay | {ours:.1f} MB/s | {floor:.1f} MB/s | "
          f"{ours / floor:.2f} | {args.megabytes} MB of random bytes, median of {args.runs}, "
          f"telnet on loopback to a scripted caller's rz; floor sz and rz on a socket pair")
    up = size / statistics.median(upload_seconds) / 1e6
    print(f"zmodem upload through the relay | {up:.1f} MB/s | {floor:.1f} MB/s | "
          f"{up / floor:.2f} | the same file back from a scripted caller's sz to the tools' "
          f"DSZ (rz -r); floor as above")


if __name__ == "__main__":
    main()
