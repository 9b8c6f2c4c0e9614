#!/usr/bin/python3
"""The sort of the name index with 32,767 unsorted names, timed end to end
from the operator's "Y" to the sysop menu's answer after the sort, over
loopback telnet. The designed one-second wait before the sort is taken
off. The floor is GNU sort (byte order) of the same names, from start to
written file. The index is shuffled afresh before each run and checked in
order after it.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_sort.py [--runs N]
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests"))
from lib import dialogues as d  # noqa: E402
from lib.board import Board  # noqa: E402
from lib.site import make_site  # noqa: E402
from lib.users import user_record  # noqa: E402

NAMES = 32767
DESIGNED_WAIT = 1.0
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def random_names(rng):
    """32,766 distinct names of up to 30 characters and the operator's."""
    names = {"THE OPERATOR"}
    while len(names) < NAMES:
        first = "".join(rng.choice(LETTERS) for _ in range(rng.randrange(3, 10)))
        last = "".join(rng.choice(LETTERS) for _ in range(rng.randrange(3, 14)))
        names.add(f"{first} {last}")
    others = sorted(names - {"THE OPERATOR"})
    return ["THE OPERATOR"] + others


def write_users(site, names):
    records = [user_record(name, "master" if n == 0 else "pw", 6000 if n == 0 else 10)
               for n, name in enumerate(names)]
    (site / "KORVOUSR.HDR").write_bytes(b"".join(records))


def index_bytes(entries):
    return b"".join(name.encode("cp437") + b"\r\n" + f" {record} \r\n".encode()
                    for name, record in entries)


def shuffled_index(site, names, rng):
    entries = [(name, n + 1) for n, name in enumerate(names)]
    rng.shuffle(entries)
    (site / "KORVOUSR.REF").write_bytes(index_bytes(entries))
    return entries


def read_index(site):
    lines = (site / "KORVOUSR.REF").read_bytes().split(b"\r\n")[:-1]
    return [(lines[i].decode("cp437"), int(lines[i + 1])) for i in range(0, len(lines), 2)]


def board_sort(caller):
    """Seconds from the "Y" to the answer that ends the sort."""
    caller.key("a")
    caller.expect("Continue (Y/N) ?")
    start = time.perf_counter()
    caller.key("y")
    caller.expect("Please wait...")
    caller.expect("No", timeout=600)
    elapsed = time.perf_counter() - start
    caller.expect(d.SYSOP_PROMPT)
    return elapsed


def floor_sort(directory, entries):
    unsorted = Path(directory) / "names.txt"
    unsorted.write_bytes(b"".join(name.encode("cp437") + b"\n" for name, _ in entries))
    start = time.perf_counter()
    subprocess.run(["sort", "-o", str(unsorted.with_suffix(".sorted")), str(unsorted)],
                   env=dict(os.environ, LC_ALL="C"), check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    rng = random.Random(32767)
    with tempfile.TemporaryDirectory() as tmp:
        site = make_site(Path(tmp) / "site", max_users=NAMES)
        names = random_names(rng)
        write_users(site, names)
        shuffled_index(site, names, rng)
        ours, floors = [], []
        with Board(site, poll_ms=12) as board:
            caller = board.dial()
            d.log_on(caller, "the operator", "master")
            caller.key("+")
            caller.expect(d.SYSOP_PROMPT)
            for _ in range(args.runs):
                entries = shuffled_index(site, names, rng)
                ours.append(board_sort(caller) - DESIGNED_WAIT)
                result = read_index(site)
                if result != sorted(entries, key=lambda e: e[0].encode("cp437")):
                    sys.exit("bench_sort: the index is not in byte order after the sort")
                floors.append(floor_sort(tmp, entries))
            caller.close()
    figure, floor = statistics.median(ours), statistics.median(floors)
    print(f"sort of {NAMES} names | {figure * 1e3:.1f} ms | {floor * 1e3:.1f} ms (GNU sort) | "
          f"{figure / floor:.2f} | sysop menu A over telnet, end to end without the designed "
          f"1 s wait, index shuffled before each of {args.runs} runs, median; floor LC_ALL=C sort "
          f"of the same names, process start to written file")


if __name__ == "__main__":
    main()
