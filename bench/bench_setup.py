#!/usr/bin/python3
"""Setup of the largest message base (32767 messages of 99 lines, about
260 MB) against the floor of writing as many bytes with dd.

Each run makes a fresh site in a new temporary directory; bbssetup and dd
alternate, so a drift of the machine's speed hits both alike. Prints one
table line: name | figure | floor | ratio | conditions, with the medians of
the runs and the median of the run-by-run ratios.

    /usr/bin/python3 bench/bench_setup.py [--runs N] [--dir DIRECTORY]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests"))
from lib.site import bbssetup_path, setup_answers  # noqa: E402

MAX_MSGS = 32767
MAX_LINES = 99
MAX_USERS = 1000


def timed(command, cwd, stdin=None):
    start = time.perf_counter()
    result = subprocess.run(command, cwd=cwd, input=stdin, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, check=False)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed ({result.returncode}): {result.stderr.decode()}")
    return elapsed


def site_bytes(directory):
    return sum(p.stat().st_size for p in Path(directory).iterdir() if p.is_file())


def run_setup(parent):
    directory = tempfile.mkdtemp(prefix="bench-setup-", dir=parent)
    try:
        answers = setup_answers(directory, conferences=[("General", 10)],
                                max_lines=MAX_LINES, max_msgs=MAX_MSGS,
                                max_users=MAX_USERS).encode()
        seconds = timed([str(bbssetup_path())], directory, answers)
        return seconds, site_bytes(directory)
    finally:
        shutil.rmtree(directory)


def run_dd(parent, size):
    directory = tempfile.mkdtemp(prefix="bench-dd-", dir=parent)
    try:
        return timed(["dd", "if=/dev/zero", "of=out", "bs=1M", f"count={size}",
                      "iflag=count_bytes", "status=none"], directory)
    finally:
        shutil.rmtree(directory)


def file_system(directory):
    result = subprocess.run(["stat", "-f", "-c", "%T", directory], capture_output=True,
                            text=True, check=False)
    return result.stdout.strip() or "unknown"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--dir", default=tempfile.gettempdir(),
                        help="where the temporary sites are made")
    args = parser.parse_args()
    if not bbssetup_path().exists():
        sys.exit(f"no bbssetup at {bbssetup_path()} (set KORVO_BUILD)")

    run_setup(args.dir)  # warm-up, not counted
    setups, floors, ratios = [], [], []
    size = 0
    for _ in range(args.runs):
        seconds, size = run_setup(args.dir)
        floor = run_dd(args.dir, size)
        setups.append(seconds)
        floors.append(floor)
        ratios.append(seconds / floor)

    conditions = (f"median of {args.runs} alternating runs after a warm-up; "
                  f"{size / 1e6:.1f} MB per site ({MAX_MSGS} msgs x {MAX_LINES} lines, "
                  f"{MAX_USERS} users); {file_system(args.dir)}, "
                  f"page cache, no fsync of record files; {os.cpu_count()} cpus; "
                  f"setup {min(setups):.3f}-{max(setups):.3f} s, "
                  f"dd {min(floors):.3f}-{max(floors):.3f} s")
    print(f"bbssetup {MAX_MSGS}x{MAX_LINES} | {statistics.median(setups):.3f} s | "
          f"{statistics.median(floors):.3f} s (dd, same bytes) | "
          f"{statistics.median(ratios):.2f} | {conditions}")


if __name__ == "__main__":
    main()
