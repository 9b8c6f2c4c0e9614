#!/usr/bin/python3
"""The sysop's purge over a full base of 32,767 slots in which every other
message is marked for deletion: stage 1 frees 16,384 messages and their
text blocks, stage 2 moves the other 16,383 down. Timed end to end from the
operator's "Y" to the sysop menu's prompt after it (the statistics pass
that the purge ends with included), over loopback telnet. The floor is the
same purge of the same base with nothing marked, which reads every slot
and writes nothing. The base is written afresh before each run and checked
after it.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_purge.py [--runs N]
"""

import argparse
import statistics
import struct
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests"))
from lib import dialogues as d  # noqa: E402
from lib.board import Board  # noqa: E402
from lib.messages import HEADER, MARKED, header_bytes, text_record  # noqa: E402
from lib.site import make_site, set_config_line  # noqa: E402
from lib.users import add_user  # noqa: E402

SLOTS = 32767
MAX_LINES = 5


def fill_base(site, marked):
    """Every slot used, slot n with serial n and block n - 1; with `marked`
    the odd serials are marked for deletion. Written in place: the board
    keeps the files open."""
    headers = b"".join(header_bytes("ANN", "ALL", MARKED if marked and n % 2 else 1, f"Number {n}", n, n - 1)
                       for n in range(1, SLOTS + 1))
    free_rest = b"\xff" * (80 * (MAX_LINES - 1))
    text = b"".join(text_record(f"Line of message {n}") + free_rest for n in range(1, SLOTS + 1))
    for name, data in (("KORVOMSG.HDR", headers), ("KORVOMSG.DAT", text)):
        with open(site / name, "r+b") as f:
            f.write(data)


def check_purged(site):
    data = (site / "KORVOMSG.HDR").read_bytes()
    kept = [struct.unpack_from("<hh", data, (slot - 1) * HEADER + 110) for slot in range(1, SLOTS + 1)]
    wanted = [(n, n - 1) for n in range(2, SLOTS + 1, 2)]
    if kept[:len(wanted)] != wanted or any(serial for serial, _ in kept[len(wanted):]):
        sys.exit("bench_purge: the base after the purge is not the even messages in order")


def purge(caller):
    caller.key("d")
    caller.expect("Do you wish to continue (Y/N) ? ")
    start = time.perf_counter()
    caller.key("y")
    caller.expect("Stage 1 completed", timeout=600)
    caller.expect(d.SYSOP_PROMPT, timeout=600)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        site = make_site(Path(tmp) / "site", max_msgs=SLOTS, max_lines=MAX_LINES)
        add_user(site, 1, "THE OPERATOR", "master", 6000)
        set_config_line(site, 11, f" {SLOTS + 1} ".encode())
        fill_base(site, marked=False)
        ours, floors = [], []
        with Board(site, poll_ms=12) as board:
            caller = board.dial()
            d.log_on(caller, "the operator", "master")
            caller.key("+")
            caller.expect(d.SYSOP_PROMPT)
            for _ in range(args.runs):
                fill_base(site, marked=True)
                ours.append(purge(caller))
                check_purged(site)
                fill_base(site, marked=False)
                floors.append(purge(caller))
            caller.close()
    figure, floor = statistics.median(ours), statistics.median(floors)
    print(f"purge of {SLOTS} slots | {figure * 1e3:.0f} ms | {floor * 1e3:.0f} ms (nothing marked) | "
          f"{figure / floor:.1f} | every other message marked, {MAX_LINES}-line blocks, keystroke "
          f"to the sysop prompt over loopback telnet, median of {args.runs}; floor the same purge "
          f"with nothing marked")


if __name__ == "__main__":
    main()
