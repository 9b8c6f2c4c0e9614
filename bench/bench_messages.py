#!/usr/bin/python3
"""The passes over every message slot, timed end to end from the caller's
keystroke to the last line of their answer over loopback telnet: the mail
statistics, the scan and the reader's walk past messages the caller may not
see, on full bases of 1,000, 8,000 and 32,767 slots. The floor is the same
pass over the full base of 1,000 slots; the three sizes give the pass's
cost curve.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_messages.py [--runs N]
"""

import argparse
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import row  # noqa: E402
from lib import dialogues as d  # noqa: E402
from lib.board import Board  # noqa: E402
from lib.messages import PRIVATE, header_bytes, text_record  # noqa: E402
from lib.site import make_site, set_config_line  # noqa: E402
from lib.users import add_user  # noqa: E402

SIZES = (1000, 8000, 32767)
RULE_END = "=" * 36 + "\r\n"
SCAN_START = "Start Scan at Mssg # (or <CR>/Exit) => "
READ_START = "Begin Reading Mssg # (or <CR>/Exit) => "


def site_with(directory, used):
    """A base of `used` slots, all holding private mail between two other
    users: the caller counts them all and may see none."""
    site = make_site(directory, max_lines=1, max_msgs=used)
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


def measure(site, runs):
    """Median seconds of each pass, over `runs` repetitions in one call; the
    scan and the reader run to the last slot."""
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
            caller.expect(d.MENU_PROMPT)

            caller.send("r")
            caller.answer("<CR>=Quit => ", "g", line=False)
            caller.expect(READ_START)
            walks.append(timed(caller, "1\r", "End of Messages"))
            caller.expect(d.MENU_PROMPT)
        caller.close()
    return statistics.median(stats), statistics.median(scans), statistics.median(walks)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        curves = [measure(site_with(Path(tmp) / str(slots), slots), args.runs) for slots in SIZES]
    for number, name in enumerate(("mail statistics pass", "scan pass", "reader walk")):
        small, middle, full = (curve[number] * 1000 for curve in curves)
        row(f"{name}, {SIZES[-1]} slots", f"{full:.1f} ms", f"{small:.1f} ms ({SIZES[0]} slots)",
            f"{full / small:.1f}",
            f"every slot used, keystroke to last line over loopback telnet, median of {args.runs}; "
            f"{' / '.join(f'{s:,}' for s in SIZES)} slots: {small:.1f} / {middle:.1f} / {full:.1f} ms, "
            f"the last step x{full / middle:.1f} for x{SIZES[2] / SIZES[1]:.1f} the slots")


if __name__ == "__main__":
    main()
