import os
import sys
from pathlib import Path

# The shared helpers live in tests/lib (imported as the package "lib").
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))


def pytest_xdist_auto_num_workers(config):
    """The workers of `-n auto` for one file of tests. Its tests mostly wait
    on the board's designed delays, so more workers than cores pay; CTest
    runs several files at once besides. PYTEST_XDIST_AUTO_NUM_WORKERS sets
    the number outright."""
    if os.environ.get("PYTEST_XDIST_AUTO_NUM_WORKERS"):
        return int(os.environ["PYTEST_XDIST_AUTO_NUM_WORKERS"])
    # Measured: three workers a file on two cores, four on fifteen; more
    # gain nothing once the longest file's longest test sets the pace.
    return min(4, len(os.sched_getaffinity(0)) + 1)
