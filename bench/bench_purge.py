#!/usr/bin/python3
"""The sysop's purge over full bases of 1,000, 8,000 and 32,767 slots in
which every other message is marked for deletion: stage 1 frees half the
messages and their text blocks, stage 2 moves the other half down. Timed
end to end from the operator's "Y" to the sysop menu's prompt after it
(the statistics pass that the purge ends with included), over loopback
telnet. One floor is the same purge of the 1,000-slot base (the three sizes
give its cost curve); the other a C program that does the same purge of the
full base from one read and writes the same bytes back in runs. The base is written afresh before each run and
checked after it.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_purge.py [--runs N]
"""

import argparse
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import fill_base, floor_program, row, serials  # noqa: E402
from lib import dialogues as d  # noqa: E402
from lib.board import Board  # noqa: E402
from lib.site import make_site, set_config_line  # noqa: E402
from lib.users import add_user  # noqa: E402

SIZES = (1000, 8000, 32767)
MAX_LINES = 5


def check_purged(site, slots):
    kept = serials(site, slots)
    wanted = [(n, n - 1) for n in range(2, slots + 1, 2)]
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


def floor_purge(site, program):
    """The C floor's purge of the same base: seconds from its start to its end."""
    start = time.perf_counter()
    subprocess.run([str(program), str(site / "KORVOMSG.HDR"), str(site / "KORVOMSG.DAT"), str(MAX_LINES)],
                   check=True)
    return time.perf_counter() - start


def base_bytes(site):
    return (site / "KORVOMSG.HDR").read_bytes(), (site / "KORVOMSG.DAT").read_bytes()


def measure(directory, slots, runs, floor=None):
    """Median seconds of the board's purge, and of the floor's after each
    when `floor` names its program (its files must come out the same)."""
    site = make_site(directory, max_msgs=slots, max_lines=MAX_LINES)
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    set_config_line(site, 11, f" {slots + 1} ".encode())
    seconds, floors = [], []
    with Board(site, poll_ms=12) as board:
        caller = board.dial()
        d.log_on(caller, "the operator", "master")
        caller.key("+")
        caller.expect(d.SYSOP_PROMPT)
        for _ in range(runs):
            fill_base(site, slots, MAX_LINES, marked=lambda n: n % 2 == 1)
            seconds.append(purge(caller))
            check_purged(site, slots)
            if floor:
                purged = base_bytes(site)
                fill_base(site, slots, MAX_LINES, marked=lambda n: n % 2 == 1)
                floors.append(floor_purge(site, floor))
                if base_bytes(site) != purged:
                    sys.exit("bench_purge: the floor's purge left other bytes than the board's")
        caller.close()
    return statistics.median(seconds), statistics.median(floors) if floors else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        small, _ = measure(Path(tmp) / str(SIZES[0]), SIZES[0], args.runs)
        middle, _ = measure(Path(tmp) / str(SIZES[1]), SIZES[1], args.runs)
        full, floor = measure(Path(tmp) / str(SIZES[2]), SIZES[2], args.runs, floor_program("purge_runs"))
        small, middle, full, floor = small * 1e3, middle * 1e3, full * 1e3, floor * 1e3
    row(f"purge of {SIZES[-1]} slots against writes in runs", f"{full:.0f} ms", f"{floor:.0f} ms (C, in runs)",
        f"{full / floor:.2f}",
        f"as below; floor a C program doing the same purge in memory from one read of the files and writing "
        f"them back in runs of 1 MB (the same bytes: checked), process start to end, after each of the "
        f"board's {args.runs} runs, median")
    row(f"purge of {SIZES[-1]} slots", f"{full:.0f} ms", f"{small:.1f} ms ({SIZES[0]} slots)", f"{full / small:.1f}",
        f"every other message marked, {MAX_LINES}-line blocks, keystroke to the sysop prompt over loopback "
        f"telnet, median of {args.runs}; {' / '.join(f'{s:,}' for s in SIZES)} slots: {small:.1f} / "
        f"{middle:.1f} / {full:.1f} ms, the last step x{full / middle:.1f} for x{SIZES[2] / SIZES[1]:.1f} "
        f"the slots")


if __name__ == "__main__":
    main()
