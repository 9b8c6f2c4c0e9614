#!/usr/bin/python3
"""A scanner's storm on the line: the board's accept rate under bursts of
connect-and-drops against a minimal C server with a listen backlog of 128,
taking turns in one run; and a caller's keystroke echo during the storm
against the same call when it is quiet.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_storm.py [--connections N] [--rounds N] [--keys N]
"""

import argparse
import statistics
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_kernel import echo_latencies  # noqa: E402
from common import floor_program, percentile, row  # noqa: E402
from lib.board import Board  # noqa: E402
from lib.site import make_site  # noqa: E402

IN_FLIGHT = 128


def storm_seconds(port, connections):
    done = subprocess.run([str(floor_program("storm")), str(port), str(connections), str(IN_FLIGHT)],
                          capture_output=True, text=True, check=True, timeout=120)
    return float(done.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--connections", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keys", type=int, default=2000)
    args = parser.parse_args()
    floor = subprocess.Popen([str(floor_program("accept_server"))], stdout=subprocess.PIPE)
    floor_port = int(floor.stdout.readline())
    with tempfile.TemporaryDirectory() as tmp:
        site = make_site(Path(tmp) / "site")
        with Board(site) as board:
            caller = board.dial()
            caller.answer("Use ANSI Color ? ", "n", line=False)
            caller.expect("Your Full Name -> ")
            ours, theirs = [], []
            for _ in range(args.rounds):
                ours.append(args.connections / storm_seconds(board.port, args.connections))
                theirs.append(args.connections / storm_seconds(floor_port, args.connections))
            a, b = statistics.median(ours), statistics.median(theirs)
            row("accept rate under a storm", f"{a:,.0f} connections/s", f"{b:,.0f} connections/s", f"{a / b:.2f}",
                f"bursts of {args.connections} connect-and-drops from 127.0.0.1 (each hears BUSY), "
                f"{IN_FLIGHT} in flight, median of {args.rounds} taking turns, while a call is up; floor a "
                f"minimal C server accepting and closing, listen backlog 128")

            quiet, stormy = [], []
            per_round = args.keys // args.rounds
            for _ in range(args.rounds):
                quiet += echo_latencies(caller.sock, per_round)
                stop = threading.Event()

                def storm():
                    while not stop.is_set():
                        storm_seconds(board.port, args.connections)

                stormer = threading.Thread(target=storm)
                stormer.start()
                try:
                    stormy += echo_latencies(caller.sock, per_round)
                finally:
                    stop.set()
                    stormer.join()
            for label, fraction in (("median", 0.5), ("99th percentile", 0.99)):
                a, b = percentile(stormy, fraction) * 1e3, percentile(quiet, fraction) * 1e3
                row(f"echo latency during a storm {label}", f"{a:.3f} ms", f"{b:.3f} ms", f"{a / b:.2f}",
                    f"telnet caller, {per_round * args.rounds} keys in {args.rounds} rounds while storms of "
                    f"{args.connections} connect-and-drops follow one another; floor the same call's echo "
                    f"in quiet rounds taking turns with them")
            caller.close()
    floor.kill()
    floor.wait()


if __name__ == "__main__":
    main()
