"""Callers who flood and do not read: a telnet caller who floods
negotiation requests and reads only a trickle (the board answers a repeated
request once, stops reading while output waits for him, and its memory stays
where a quiet call has it); an SSH client that floods requests and reads
nothing (the same bound, then a dropped carrier); and on every line kind a
caller who types far ahead and reads nothing, which costs the board no more
processor than waiting for a call."""

import base64
import os
import select
import socket
import struct
import time
from pathlib import Path

import pytest

from lib.board import Board, free_port
from lib.programs import needs_web_line
from lib.site import make_site
from lib.ssh_flooder import SshFlooder

IAC, WILL, WONT, DO, DONT = 255, 251, 252, 253, 254
ECHO = 1
BANNER = b"Use ANSI Color ? "
FLOOD_SECONDS = 30
STALL_SECONDS = 60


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


def test_an_ssh_request_flood_leaves_the_memory_of_a_quiet_call_and_is_dropped(tmp_path):
    """Global requests that each want an answer, from a client that reads
    nothing: the board stops reading once the answers wait, its memory stays
    where a quiet call has it, and the caller counts as a dropped carrier
    once nothing has been taken for the stall limit (a minute)."""
    site = make_site(tmp_path / "site")
    port = free_port()
    with Board(site, port=port, com_value=f"ssh:127.0.0.1:{port}") as board:
        flooder = SshFlooder(port)
        flooder.open_session()
        time.sleep(1)
        quiet = resident_kb(board.process.pid)
        flooder.stop_reading()
        highest = [quiet]
        sent = flooder.flood_global_requests(
            FLOOD_SECONDS, watch=lambda: highest.append(resident_kb(board.process.pid)))
        assert sent > 1000
        assert max(highest) - quiet < 4096, (quiet, max(highest))
        assert flooder.connection_closed(STALL_SECONDS + 20), "the flooder was never dropped"
        flooder.close()
        board.wait_runs(2)


# --- a caller who reads nothing ------------------------------------------

LONG_SCREEN = b"".join(b"Line %05d of a long sign-on screen, many times the socket's room.\r\n" % n
                       for n in range(8000))
TYPED = b"A" * 400_000   # keys for every page pause, and far more than the board takes
MEASURED_SECONDS = 20
BANNER_START = b"*K*B*B*S*"


def board_cpu(pid, seconds):
    """Processor time of the board over `seconds`, as a share of one core,
    and its wake-ups a second (the scheduler's counters)."""
    def counters():
        fields = Path(f"/proc/{pid}/schedstat").read_text().split()
        return int(fields[0]), int(fields[2])
    run, slices, start = *counters(), time.monotonic()
    time.sleep(seconds)
    run_end, slices_end = counters()
    wall = time.monotonic() - start
    return (run_end - run) / 1e9 / wall, (slices_end - slices) / wall


def small_socket(port):
    """A connection whose receiving side holds little, so that the board's
    output backs up at once."""
    sock = socket.socket()
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    sock.connect(("127.0.0.1", port))
    return sock


def read_until_answered(sock, timeout=20):
    """Reads until the sign-on banner has come (the call is up), then never again."""
    sock.settimeout(timeout)
    heard = b""
    while BANNER_START not in heard:
        chunk = sock.recv(256)
        assert chunk, heard
        heard += chunk


def type_until_refused(send):
    """Types TYPED in pieces until the board takes no more for a second."""
    at = 0
    while at < len(TYPED):
        taken = send(TYPED[at:at + 4096])
        if taken is None:
            return
        at += taken


def socket_typist(sock):
    sock.setblocking(False)

    def send(piece):
        _, writable, _ = select.select([], [sock], [], 1)
        return sock.send(piece) if writable else None
    return send


def silent_stream(port, kind):
    sock = small_socket(port)
    if kind == "rlogin":
        sock.sendall(b"\0caller\0guest\0ansi/9600\0")
    read_until_answered(sock)
    type_until_refused(socket_typist(sock))
    return sock.close


def silent_web(port, kind):
    sock = small_socket(port)
    key = base64.b64encode(os.urandom(16)).decode()
    sock.sendall((f"GET /call HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                  f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
                  f"Origin: http://127.0.0.1:{port}\r\n\r\n").encode())
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = sock.recv(1)
        assert chunk, answer
        answer += chunk
    assert answer.startswith(b"HTTP/1.1 101"), answer
    read_until_answered(sock)
    send = socket_typist(sock)

    def send_frame(piece):
        # One masked binary frame, as a browser sends it.
        mask = os.urandom(4)
        payload = bytes(b ^ mask[i % 4] for i, b in enumerate(piece))
        frame = bytes([0x82, 0xFE]) + struct.pack(">H", len(piece)) + mask + payload
        sent = 0
        while sent < len(frame):
            taken = send(frame[sent:])
            if taken is None:
                return None
            sent += taken
        return len(piece)
    type_until_refused(send_frame)
    return sock.close


def silent_ssh(port, kind):
    flooder = SshFlooder(port, receive_buffer=4096)
    flooder.open_session(banner=BANNER_START)
    flooder.stop_reading()
    flooder.channel.settimeout(1)

    def send(piece):
        try:
            return flooder.channel.send(piece) or None
        except socket.timeout:
            return None
    type_until_refused(send)
    return flooder.close


SILENT_CALLERS = {"telnet": silent_stream, "raw": silent_stream, "rlogin": silent_stream,
                  "web": silent_web, "ssh": silent_ssh}


@pytest.mark.parametrize("kind", [pytest.param(kind, marks=needs_web_line) if kind == "web" else kind
                                  for kind in sorted(SILENT_CALLERS)])
def test_a_caller_who_reads_nothing_costs_no_more_than_a_waiting_board(tmp_path, kind):
    """A long screen for a caller who types far ahead and reads nothing: the
    board sleeps until his socket takes more (or its next deadline), so its
    processor use stays near that of a board waiting for a call."""
    site = make_site(tmp_path / "site")
    (site / "SIGNON.TXT").write_bytes(LONG_SCREEN)
    port = free_port()
    with Board(site, port=port, com_value=f"{kind}:127.0.0.1:{port}") as board:
        waiting, waiting_wakes = board_cpu(board.process.pid, 5)
        hang_up = SILENT_CALLERS[kind](port, kind)
        used, wakes = board_cpu(board.process.pid, MEASURED_SECONDS)
        hang_up()
        assert used <= 4 * waiting + 0.0025, (
            f"{used:.3%} of a core ({wakes:.0f} wake-ups a second) against a waiting "
            f"board's {waiting:.3%} ({waiting_wakes:.0f} a second)")
        board.wait_runs(2)
