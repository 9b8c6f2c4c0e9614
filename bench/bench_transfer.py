#!/usr/bin/python3
"""ZMODEM through the board against lrzsz joined directly. The board's DSZ
(lrzsz on the board's pseudo-terminal relay) sends a file to a caller's rz
and takes it back from a caller's sz, over loopback TCP: on a raw line
the caller's program sits on the socket itself, on a telnet line it goes
through the test library's telnet caller. The floor is sz and rz joined
by loopback TCP with TCP_NODELAY, as the board's calls are; a socket pair
is the second floor. Each run of the floor follows a run through the
board, so that both see the same machine. Files of 20 MB and 80 MB give
the throughput; a 64 KiB file gives the fixed cost of one transfer,
timed from the board's "Begin" line (the floor from the start of its two
programs) to the end of the caller's program.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_transfer.py [--runs N]
"""

import argparse
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import row  # noqa: E402
from lib import dialogues as d  # noqa: E402
from lib.board import Board, free_port  # noqa: E402
from lib.site import TOOLS, make_site  # noqa: E402
from lib.transfers import run_on_call  # noqa: E402
from lib.users import add_user  # noqa: E402

FILE_PROMPT = " Command [ D,G,L,Q,R,U,V,X,? ] => "
MB = 1024 * 1024
# Each file's size and runs: the small one is cheap and the most variable.
FILES = {"64 KiB": (64 * 1024, 25), "20 MB": (20 * MB, 9), "80 MB": (80 * MB, 9)}


def ended(process, seconds=600):
    """The exit status of `process`, taken the moment it ends. (Waiting with
    a timeout would look at it at growing intervals, from half a
    millisecond to 50 ms, and round a few-millisecond figure up.)"""
    watchdog = threading.Timer(seconds, process.kill)
    watchdog.start()
    try:
        return process.wait()
    finally:
        watchdog.cancel()


def on_socket(caller, argv, cwd):
    """Runs an lrzsz program with the call's socket as its line."""
    caller.sock.setblocking(True)
    try:
        return ended(subprocess.Popen(argv, cwd=cwd, stdin=caller.sock.fileno(), stdout=caller.sock.fileno(),
                                      stderr=subprocess.DEVNULL))
    finally:
        caller.sock.settimeout(0.05)


def run_caller_program(caller, argv, cwd, raw):
    start = time.perf_counter()
    code = on_socket(caller, argv, cwd) if raw else run_on_call(caller, argv, cwd=cwd, timeout=600)
    if code != 0:
        raise RuntimeError(f"{argv[0]} failed through the board")
    return time.perf_counter() - start


def downloads_finished(board):
    return board.events().count(" Finished DownLoading")


def download(board, caller, caller_dir, name, raw):
    received = caller_dir / name
    if received.exists():
        received.unlink()
    finished = downloads_finished(board)
    caller.key("d")
    caller.answer("[A]bort : \r\n", "z", line=False)
    caller.answer("<Cr> to Begin]: ", name)
    caller.answer("<Cr> to Begin]: ", "")
    caller.expect("Begin File Download NOW on YOUR end:")
    seconds = run_caller_program(caller, ["rz", "-q"], caller_dir, raw)
    if raw:
        # rz on the socket may have read the board's next lines with its
        # last bytes: the activity log tells that the board is back in the
        # file menu, which takes the next key.
        deadline = time.time() + 60
        while downloads_finished(board) == finished:
            if time.time() > deadline:
                raise RuntimeError("the board did not come back from the download")
            time.sleep(0.01)
        caller.mark = len(caller.data)
    else:
        caller.expect(FILE_PROMPT, timeout=60)
    return seconds


def upload(caller, site, caller_dir, name, raw):
    stored = site / "UPLOAD" / name
    if stored.exists():
        stored.unlink()  # a taken name is refused: the whole file goes up every time
    caller.key("u")
    caller.answer("[A]bort: \r\n", "z", line=False)
    caller.expect("Begin File UpLoad NOW on YOUR end:")
    seconds = run_caller_program(caller, ["sz", "-q", "-y", name], caller_dir, raw)
    caller.expect("INSTRUCTIONS ON PUTTING OUT SOME FIRES", timeout=60)
    caller.answer("> ", "/q")
    caller.expect(FILE_PROMPT)
    return seconds


def through_board(site, caller_dir, kind, runs, floor):
    """{(direction, file): seconds per run} over one call on a `kind` line;
    `floor(label)` runs after each download and upload."""
    port = free_port()
    path = f"{TOOLS}:{os.environ['PATH']}"
    raw = kind == "raw"
    seconds = {}
    with Board(site, port=port, poll_ms=12, env={"PATH": path}, com_value=f"{kind}:127.0.0.1:{port}") as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        caller.key("f")
        caller.expect(FILE_PROMPT)
        for label, (_, file_runs) in FILES.items():
            name = file_name(label)
            for _ in range(runs or file_runs):
                seconds.setdefault(("download", label), []).append(download(board, caller, caller_dir, name, raw))
                seconds.setdefault(("upload", label), []).append(upload(caller, site, caller_dir, name, raw))
                floor(label)
            if (caller_dir / name).read_bytes() != (site / "FILES" / name).read_bytes():
                raise RuntimeError("the download arrived changed")
            if (site / "UPLOAD" / name).read_bytes() != (caller_dir / name).read_bytes():
                raise RuntimeError("the upload arrived changed")
        caller.close()
    return seconds


def file_name(label):
    return f"{label.replace(' ', '')}.BIN"


def tcp_pair():
    """Both ends of a loopback TCP connection, TCP_NODELAY on both."""
    with socket.socket() as server:
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        ours = socket.create_connection(server.getsockname())
        theirs, _ = server.accept()
    for end in (ours, theirs):
        end.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return ours, theirs


def direct(source_dir, caller_dir, name, join):
    received = caller_dir / name
    if received.exists():
        received.unlink()
    ours, theirs = join()
    start = time.perf_counter()
    sender = subprocess.Popen(["sz", "-q", name], cwd=source_dir, stdin=ours, stdout=ours,
                              stderr=subprocess.DEVNULL)
    receiver = subprocess.Popen(["rz", "-q"], cwd=caller_dir, stdin=theirs, stdout=theirs,
                                stderr=subprocess.DEVNULL)
    ours.close()
    theirs.close()
    if ended(receiver) != 0 or ended(sender) != 0:
        raise RuntimeError("direct transfer failed")
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=0, help="runs of every file (default 25 and 9)")
    args = parser.parse_args()
    floors = {}
    with tempfile.TemporaryDirectory() as tmp:
        site = make_site(Path(tmp) / "site")
        add_user(site, 1, "JOHN DOE", "secret", 2000)
        for label, (size, _) in FILES.items():
            (site / "FILES" / file_name(label)).write_bytes(os.urandom(size))
        caller_dir = Path(tmp) / "caller"
        floor_dir = Path(tmp) / "floor"
        caller_dir.mkdir()
        floor_dir.mkdir()

        def floor(label):
            for join_name, join in (("tcp", tcp_pair), ("socketpair", socket.socketpair)):
                floors.setdefault((join_name, label), []).append(
                    direct(site / "FILES", floor_dir, file_name(label), join))

        board = {kind: through_board(site, caller_dir, kind, args.runs, floor) for kind in ("raw", "telnet")}

    for label, (size, file_runs) in FILES.items():
        runs = args.runs or file_runs
        tcp = statistics.median(floors[("tcp", label)])
        pair = statistics.median(floors[("socketpair", label)])
        for kind in ("raw", "telnet"):
            for direction in ("download", "upload"):
                ours = statistics.median(board[kind][(direction, label)])
                caller = "rz" if direction == "download" else "sz"
                where = ("on the call's socket (raw line)" if kind == "raw"
                         else "behind the test library's telnet caller (telnet line)")
                floor_words = (f"floor sz and rz joined by loopback TCP with TCP_NODELAY, median of "
                               f"{2 * runs} taking turns with the board's runs")
                if label == "64 KiB":
                    row(f"zmodem {direction} of 64 KiB, {kind} line", f"{ours * 1e3:.1f} ms",
                        f"{tcp * 1e3:.1f} ms", f"{ours / tcp:.2f}",
                        f"64 KiB of random bytes, the fixed cost of one transfer, median of {runs}, the "
                        f"caller's {caller} {where}; {floor_words}; on a socket pair {pair * 1e3:.1f} ms")
                else:
                    row(f"zmodem {direction} of {label}, {kind} line", f"{size / ours / 1e6:.1f} MB/s",
                        f"{size / tcp / 1e6:.1f} MB/s", f"{tcp / ours:.2f}",
                        f"{label} of random bytes, median of {runs}, the caller's {caller} {where}; "
                        f"{floor_words}; on a socket pair {size / pair / 1e6:.1f} MB/s")


if __name__ == "__main__":
    main()
