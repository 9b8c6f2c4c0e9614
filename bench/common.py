"""What the benchmarks share: the table line, the floors written in C, the
scheduler's processor counters, percentiles, and message bases filled in
place."""

import os
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests"))

from lib.messages import header_bytes, text_record  # noqa: E402

_built = {}


def row(name, figure, floor, ratio, conditions):
    """One line of the table: benchmark | figure | floor | ratio | conditions."""
    print(f"{name} | {figure} | {floor} | {ratio} | {conditions}", flush=True)


def floor_program(name, libraries=()):
    """The floor program bench/floors/NAME.c, compiled once per run and
    linked with `libraries` ("ssh" for -lssh, "websockets")."""
    if name not in _built:
        out = Path(tempfile.mkdtemp(prefix="korvo-bench-")) / name
        subprocess.run(["cc", "-O2", "-o", str(out), str(HERE / "floors" / f"{name}.c"),
                        *(f"-l{library}" for library in libraries)], check=True)
        _built[name] = out
    return _built[name]


def schedstat(pid):
    """Nanoseconds the process has run on a processor and the times the
    scheduler ran it, all its threads, from the scheduler's own counters."""
    run_ns = slices = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            fields = (task / "schedstat").read_text().split()
        except FileNotFoundError:
            continue  # a thread that ended meanwhile
        run_ns += int(fields[0])
        slices += int(fields[2])
    return run_ns, slices


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def resident_kb(pid, field="VmRSS"):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise RuntimeError(f"no {field} for {pid}")


def fill_base(site, slots, max_lines, marked=lambda n: False, conference=1):
    """Every slot used, slot n with serial n and block n - 1 whose first
    line is written; `marked(n)` marks message n for deletion. Written in
    place (a running board keeps the files open) and NEXTMSG left alone."""
    headers = b"".join(header_bytes("ANN", "ALL", -1 if marked(n) else conference, f"Number {n}", n, n - 1)
                       for n in range(1, slots + 1))
    with open(site / "KORVOMSG.HDR", "r+b") as f:
        f.write(headers)
    fd = os.open(site / "KORVOMSG.DAT", os.O_WRONLY)
    try:
        if max_lines == 1:
            os.pwrite(fd, b"".join(text_record(f"Line of message {n}") for n in range(1, slots + 1)), 0)
        else:
            free_rest = b"\xff" * (80 * (max_lines - 1))
            step = 80 * max_lines
            # In runs of a few megabytes: the rest of each block stays free.
            run = max(1, (4 << 20) // step)
            for first in range(0, slots, run):
                blocks = range(first, min(slots, first + run))
                os.pwrite(fd, b"".join(text_record(f"Line of message {b + 1}") + free_rest for b in blocks),
                          first * step)
    finally:
        os.close(fd)


def serials(site, slots):
    data = (site / "KORVOMSG.HDR").read_bytes()
    return [struct.unpack_from("<hh", data, slot * 114 + 110) for slot in range(slots)]
