"""A telnet caller who floods negotiation requests and reads only a
trickle: the board answers a repeated request once, stops reading while
output waits for him, and its memory stays where a quiet call has it."""

import select
import socket
import time

from lib.board import Board
from lib.site import make_site

IAC, WILL, WONT, DO, DONT = 255, 251, 252, 253, 254
ECHO = 1
BANNER = b"Use ANSI Color ? "
FLOOD_SECONDS = 30


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmRSS for {pid}")


def test_a_negotiation_flood_leaves_the_memory_of_a_quiet_call(tmp_path):
    site = make_site(tmp_path / "site")
    with Board(site) as board:
        call = socket.create_connection(("127.0.0.1", board.port))
        heard = b""
        deadline = time.time() + 20
        while BANNER not in heard:
            assert time.time() < deadline, heard
            heard += call.recv(4096)
        time.sleep(1)
        quiet = resident_kb(board.process.pid)

        # Requests for an unknown option, each refused once at most, and
        # changes of our echo, each answered.
        flood = bytes([IAC, DO, 99]) * 2000 + bytes([IAC, DONT, ECHO, IAC, DO, ECHO]) * 200
        call.setblocking(False)
        refusals = 0
        highest = quiet
        end = time.time() + FLOOD_SECONDS
        pending = flood
        while time.time() < end:
            _, writable, _ = select.select([], [call], [], 0.05)
            if writable:
                try:
                    sent = call.send(pending)
                    pending = pending[sent:] or flood
                except BlockingIOError:
                    pass
            try:
                # A trickle: 64 bytes at a time, a few hundred times a second.
                answer = call.recv(64)
                refusals += answer.count(bytes([IAC, WONT, 99]))
                assert answer, "the board hung up"
            except BlockingIOError:
                pass
            highest = max(highest, resident_kb(board.process.pid))
            time.sleep(0.01)
        assert highest - quiet < 4096, (quiet, highest)
        assert refusals <= 1
        call.close()
        board.wait_runs(2)
