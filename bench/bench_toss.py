#!/usr/bin/python3
"""The toss of 10,000 echomail messages (ten type 2+ packets of 1,000, each
message three lines with its MSGID, SEEN-BY and PATH) by `bbs --toss` into
a fresh base of one echo conference, against crashmail tossing the same
packets into a fresh *.msg area in the same run. The figure is messages per
second, the median of the runs; the toss's peak resident memory beside it.
Every run is checked: all 10,000 stored, the inbound empty.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_toss.py [--runs N]
"""

import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import row  # noqa: E402
from lib.site import BUILD, make_site  # noqa: E402

MESSAGES = 10_000
PER_PACKET = 1_000
BOARD, UPLINK = (21, 1, 100), (21, 1, 2)


def cstr(text):
    return text.encode("cp437") + b"\0"


def packet(first):
    """FTS-0001 header with the 2+ capability word, packed messages, end."""
    zone, net, node = UPLINK
    head = struct.pack("<13H", node, BOARD[2], 2027, 0, 4, 12, 0, 0, 0, 2, net, BOARD[1], 0xFE)[:24]
    head += struct.pack("<BB", 0xFE, 1)[:1] + b"\x01" + b"SECRET\0\0"
    head += struct.pack("<HHH", zone, BOARD[0], 0) + struct.pack(">H", 1) + b"\0\0"
    head += struct.pack("<HHHHH", 1, zone, BOARD[0], 0, 0) + b"\0" * 4
    assert len(head) == 58
    body = bytearray(head)
    for n in range(first, first + PER_PACKET):
        text = (f"AREA:FSX_GEN\r\x01MSGID: 21:1/2 {n:08x}\r\x01PID: bench\r"
                f"Message {n} of the toss.\rA second line of some length to read.\rThe third.\r"
                f"--- bench\r * Origin: Node B (21:1/2)\rSEEN-BY: 1/2 100\r\x01PATH: 1/2\r")
        body += struct.pack("<7H", 2, UPLINK[2], BOARD[2], UPLINK[1], BOARD[1], 0, 0)
        body += b"04 Jan 27  12:00:00\0" + cstr("All") + cstr("Bee Sysop") + cstr(f"Toss {n}") + cstr(text)
    return bytes(body + b"\0\0")


def packets():
    return [packet(first) for first in range(1, MESSAGES + 1, PER_PACKET)]


def put(inbound, data):
    inbound.mkdir(parents=True, exist_ok=True)
    for n, bytes_ in enumerate(data):
        (inbound / f"{n + 1:08x}.pkt").write_bytes(bytes_)


def timed(command, cwd):
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    err = child.stderr.read().decode(errors="replace")
    if child.returncode not in (0,):
        sys.exit(f"bench_toss: {command[0]} failed ({child.returncode}): {err}")
    return seconds, usage.ru_maxrss


def board_run(root, data):
    site = make_site(root / "site", conferences=(("General", 10), ("fsxNet General", 10)), max_lines=5,
                     max_msgs=MESSAGES + 10, max_users=5)
    (root / "in").mkdir()
    (site / "FTN.CFG").write_text(f"address = 21:1/100\nuplink = 21:1/2\npassword = SECRET\ninbound = {root}/in\n"
                                  f"outbound = {root}/out\norigin = Bench\narea = FSX_GEN 2\n")
    put(root / "in", data)
    seconds, peak = timed([str(BUILD / "bbs"), "--toss"], site)
    headers = (site / "KORVOMSG.HDR").read_bytes()
    stored = sum(1 for at in range(0, len(headers), 114) if struct.unpack_from("<h", headers, at + 110)[0] != 0)
    if stored != MESSAGES or any((root / "in").iterdir()):
        sys.exit(f"bench_toss: the board stored {stored} of {MESSAGES}")
    return seconds, peak


def crashmail_run(data):
    # crashmail keeps only the first bytes of a long path: a short one.
    root = Path(tempfile.mkdtemp(prefix="cmb"))
    try:
        for sub in ("in", "out", "tmp", "pkt", "NETMAIL", "BAD", "FSX_GEN"):
            (root / sub).mkdir()
        (root / "prefs").write_text(f'''SYSOP "Bench"
LOGFILE "{root}/log"
LOGLEVEL 1
DUPEFILE "{root}/dupes" 1000
DUPEMODE BAD
DEFAULTZONE 21
INBOUND "{root}/in"
OUTBOUND "{root}/out"
TEMPDIR "{root}/tmp"
CREATEPKTDIR "{root}/pkt"
PACKETDIR "{root}/out"
STATSFILE "{root}/stats"
AKA 21:1/100.0
NODE 21:1/2.0 "" "SECRET"
NETMAIL "NETMAIL" 21:1/100.0 MSG "{root}/NETMAIL"
AREA "BAD" 21:1/100.0 MSG "{root}/BAD"
AREA "FSX_GEN" 21:1/100.0 MSG "{root}/FSX_GEN"
EXPORT 21:1/2.0
''')
        put(root / "in", data)
        seconds, _ = timed(["crashmail", "SETTINGS", str(root / "prefs"), "TOSS"], root)
        stored = len(list((root / "FSX_GEN").glob("*.msg")))
        if stored < MESSAGES:
            sys.exit(f"bench_toss: crashmail stored {stored} of {MESSAGES}")
        return seconds
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if shutil.which("crashmail") is None:
        sys.exit("bench_toss: crashmail is not installed (scripts/install-packages brings it)")
    data = packets()
    board, peaks, floor = [], [], []
    for _ in range(args.runs):
        with tempfile.TemporaryDirectory() as tmp:
            seconds, peak = board_run(Path(tmp), data)
        board.append(seconds)
        peaks.append(peak)
        floor.append(crashmail_run(data))
    rate, floor_rate = MESSAGES / statistics.median(board), MESSAGES / statistics.median(floor)
    row(f"toss of {MESSAGES:,} echomail messages", f"{rate:,.0f} messages/s", f"{floor_rate:,.0f} messages/s "
        "(crashmail)", f"{rate / floor_rate:.2f}",
        f"bbs --toss of {MESSAGES // PER_PACKET} type 2+ packets into a fresh base, 3-line messages, median of "
        f"{args.runs}; crashmail TOSS of the same packets into a *.msg area; the toss's peak memory "
        f"{max(peaks) / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
