#!/usr/bin/python3
"""An offline mail packet of 10,000 new messages built by the board, timed
from the caller's D at the offline menu to the line that gives the
packet's size (every header and text read, MESSAGES.DAT and the indexes
written, the zip made), over loopback telnet. The floor is `zip -q` of
the same packet's files, unpacked from the packet the caller then takes
by ZMODEM, in the same run.

Prints table lines: name | figure | floor | ratio | conditions.

    /usr/bin/python3 bench/bench_offline.py [--runs N]
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import fill_base, row  # noqa: E402
from lib import dialogues as d  # noqa: E402
from lib.board import Board  # noqa: E402
from lib.site import TOOLS, make_site, set_config_line  # noqa: E402
from lib.transfers import run_on_call  # noqa: E402
from lib.users import add_user  # noqa: E402

MESSAGES = 10_000
OFFLINE_PROMPT = "(D)ownload packet, (U)pload replies, (C)hoose conferences, (Q)uit => "
PROTOCOL = "Select [X]modem, [Y]modem, [Z]modem, or [A]bort : \r\n"


def site_with(directory):
    site = make_site(directory, max_lines=3, max_msgs=MESSAGES)
    (site / "OFFLINE.CFG").write_bytes(f"bbsid = KORVO\r\nlimit = {MESSAGES}\r\n".encode())
    add_user(site, 1, "SYSOP", "pw", 6000)
    add_user(site, 2, "DAN DOE", "pw", 20, ref=1)
    fill_base(site, MESSAGES, max_lines=3)
    set_config_line(site, 11, f" {MESSAGES + 1} ".encode())
    return site


def measure(site, runs, packet_dir):
    """Median seconds of the build over `runs` (each abandoned at the
    protocol question, so the mark stays), then the packet taken whole."""
    path = f"{TOOLS}:{shutil.os.environ['PATH']}"
    with Board(site, env={"PATH": path}) as board:
        caller = board.dial()
        d.log_on(caller, "dan doe", "pw")
        caller.send("q")
        caller.expect(OFFLINE_PROMPT)
        builds = []
        for _ in range(runs):
            start = time.perf_counter()
            caller.send("d")
            caller.expect(" bytes", timeout=120)
            builds.append(time.perf_counter() - start)
            caller.answer(PROTOCOL, "a", line=False)
            caller.expect(OFFLINE_PROMPT)
        caller.send("d")
        caller.answer(PROTOCOL, "z", line=False)
        caller.expect("Begin File Download NOW on YOUR end:")
        if run_on_call(caller, ["rz", "-q"], cwd=packet_dir, timeout=120) != 0:
            raise RuntimeError("the packet did not arrive")
        caller.expect(OFFLINE_PROMPT)
        caller.close()
    return statistics.median(builds)


def zip_floor(packet, work, runs):
    """Median seconds of `zip -q` of the packet's own files."""
    files = work / "files"
    files.mkdir()
    with zipfile.ZipFile(packet) as archive:
        archive.extractall(files)
        names = archive.namelist()
    times = []
    for n in range(runs):
        out = work / f"floor{n}.zip"
        start = time.perf_counter()
        subprocess.run(["zip", "-q", "-j", str(out)] + [str(files / name) for name in names], check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times), sum((files / name).stat().st_size for name in names)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if not shutil.which("zip"):
        sys.exit("bench_offline: zip is not installed (scripts/install-packages installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        packet_dir = tmp / "caller"
        packet_dir.mkdir()
        build = measure(site_with(tmp / "site"), args.runs, packet_dir)
        packet = packet_dir / "KORVO.QWK"
        floor, unpacked = zip_floor(packet, tmp, args.runs)
        size = packet.stat().st_size
    row(f"QWK packet of {MESSAGES:,} messages built", f"{build * 1000:.0f} ms", f"{floor * 1000:.0f} ms (zip -q)",
        f"{build / floor:.1f}",
        f"one line a message, one conference; keystroke to the packet's size line over loopback telnet, "
        f"median of {args.runs}; packet {size:,} bytes of {unpacked:,} unpacked, the floor zip of those files")


if __name__ == "__main__":
    main()
