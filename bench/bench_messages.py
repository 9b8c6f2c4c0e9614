#!/usr/bin/python3
"""The passes over every message slot, timed end to end from the caller's
keystroke to the last line of their answer over loopback telnet: the mail
statistics, the scan and the reader's walk past messages the caller may not
see, on a full base of 32,767 slots. The floor is the same dialogue on a base
that holds a single message, so the ratio is what the pass itself costs.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_messages.py [--runs N]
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
from lib.messages import PRIVATE, header_bytes, text_record  # noqa: E402
from lib.site import make_site, set_config_line  # noqa: E402
from lib.users import add_user  # noqa: E402

SLOTS = 32767
RULE_END = "=" * 36 + "\r\n"
SCAN_START = "Start Scan at Mssg # (or <CR>/Exit) => "
READ_START = "Begin Reading Mssg # (or <CR>/Exit) => "


def site_with(directory, used):
    """A base of SLOTS slots whose first `used` hold private mail between two
    other users: the caller counts them all and may see none."""
    site = make_site(directory, max_lines=1, max_msgs=SLOTS)
    add_user(site, 1, "SYSOP", "pw", 6000)
    add_user(site, 2, "DAN DOE", "pw", 20)
    headers = b"".join(header_bytes("ANN ADAMS", "BOB BROWN", PRIVATE, f"Number {n}", n, n - 1)
                       for n in range(1, used + 1))
    with open(site / "KORVOMSG.HDR", "r+b") as f:
        f.write(headers)
    with open(site / "KORVOMSG.DAT", "r+b") as f:
        f.write(text_record("A line.") * used)
    set_config_line(site, 11, f" {min(used + 1, 32767)} ".encode())
    return site


def timed(caller, keys, last):
    start = time.perf_counter()
    caller.send(keys)
    caller.expect(last, timeout=60)
    return time.perf_counter() - start


def measure(site, runs, full):
    """Median seconds of each pass, over `runs` repetitions in one call. On
    the full base the scan and the reader run to the last slot; on the base
    of one message they stop at the first unused slot and ask for a key."""
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "dan doe", "pw")
        stats, scans, walks = [], [], []
        for _ in range(runs):
            stats.append(timed(caller, "m", RULE_END))
            caller.answer(d.ANY_KEY, "x", line=False)
            caller.expect(d.MENU_PROMPT)

            caller.send("s")
            caller.expect(SCAN_START)
            # The scan ends with a line holding a space.
            scans.append(timed(caller, "1\r", " \r\n\r\r\n\r"))
            if not full:
                caller.answer(d.ANY_KEY, "x", line=False)
            caller.expect(d.MENU_PROMPT)

            caller.send("r")
            caller.answer("<CR>=Quit => ", "g", line=False)
            caller.expect(READ_START)
            walks.append(timed(caller, "1\r", "End of Messages" if full else "Sorry, Private Mail"))
            if not full:
                caller.answer("<CR>=Quit => ", "\r", line=False)
            caller.expect(d.MENU_PROMPT)
        caller.close()
    return statistics.median(stats), statistics.median(scans), statistics.median(walks)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        full = measure(site_with(Path(tmp) / "full", SLOTS), args.runs, full=True)
        floor = measure(site_with(Path(tmp) / "one", 1), args.runs, full=False)
    conditions = (f"{SLOTS} slots all used, keystroke to last line over loopback telnet, "
                  f"median of {args.runs}; floor: the same with one message")
    for name, figure, base in zip(("mail statistics pass", "scan pass", "reader walk"), full, floor):
        print(f"{name} | {figure * 1000:.1f} ms | {base * 1000:.1f} ms | "
              f"{figure / base:.1f} | {conditions}")


if __name__ == "__main__":
    main()
