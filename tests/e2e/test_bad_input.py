"""Whatever a caller sends, the board neither crashes nor wedges: the call
goes on or ends, and the next call is answered."""

import random

import pytest

from lib.board import Board, IAC, SB, WILL, DO
from lib.site import make_site


def junk(kind):
    rng = random.Random(7)
    if kind == "random":
        return bytes(rng.randrange(256) for _ in range(1 << 20))
    if kind == "nuls":
        return b"\0" * 200000
    if kind == "ff":
        return b"\xff" * 200000
    if kind == "endless line":
        return b"x" * 300000
    if kind == "telnet garbage":
        pieces = [bytes([IAC, WILL, rng.randrange(256)]) for _ in range(2000)]
        pieces += [bytes([IAC, DO, rng.randrange(256)]) for _ in range(2000)]
        pieces.append(bytes([IAC, SB, 24]) + b"y" * 50000)   # never closed
        return b"".join(pieces)
    raise ValueError(kind)


@pytest.mark.parametrize("kind", ["random", "nuls", "ff", "endless line", "telnet garbage"])
def test_junk_from_a_caller_never_stops_the_board(tmp_path, kind):
    site = make_site(tmp_path / "site")
    with Board(site) as board:
        pid = board.process.pid
        caller = board.dial()
        caller.answer("Use ANSI Color ? ", "n", line=False)
        caller.expect("Your Full Name -> ")
        data = junk(kind)
        if kind == "telnet garbage":
            caller.sock.sendall(data)   # raw: the telnet commands themselves
        else:
            caller.send(data)
        caller.quiet(2)
        caller.close()
        runs = board.runs()
        board.wait_runs(runs + 1, timeout=60)
        # The same process (a restart executes the program afresh in place)
        # answers the next call.
        assert board.process.poll() is None and board.process.pid == pid
        nxt = board.dial()
        nxt.expect("Use ANSI Color ? ")
        nxt.close()
