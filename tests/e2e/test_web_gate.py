"""The gate on the web line, through Debian's chromium and hand-made
WebSockets: loading the page and its files is no call, so only the
WebSockets are counted; a WebSocket opened by another site's page is
refused, and a frame a client sends unmasked ends its call. GATE.CFG's
allow list leaves loopback out, so the gate judges the browser as it
judges any caller from outside."""

import base64
import os
import socket
import struct
import subprocess
import time

import pytest

from lib.board import DEFAULT_TIMEOUT, Board, free_port
from lib.browser import Browser, BrowserCaller, web_dial
from lib.dialogues import NAME_PROMPT
from lib.programs import needs_web_line
from lib.site import make_site

pytestmark = needs_web_line

OUTSIDE_ONLY = "allow = 192.0.2.1\n"


def web_board(site):
    port = free_port()
    return Board(site, port=port, com_value=f"web:127.0.0.1:{port}")


def refusals(board):
    return [line for line in board.journal().splitlines() if "refused a connection from 127.0.0.1:" in line]


@pytest.fixture
def browser(tmp_path):
    with Browser(tmp_path) as running:
        yield running


def test_page_loads_are_not_counted_and_the_fourth_call_in_the_window_is(tmp_path, browser):
    site = make_site(tmp_path / "site")
    (site / "GATE.CFG").write_text(OUTSIDE_ONLY)
    with web_board(site) as board:
        for run in range(2, 5):
            caller = web_dial(board, browser)
            caller.close()
            board.wait_runs(run)
        assert refusals(board) == []
        # Each load fetched the page and its four files besides the call.
        assert board.journal().count("connection from 127.0.0.1") == 3

        fourth = BrowserCaller(browser, f"http://127.0.0.1:{board.port}/")
        fourth.wait_state("ended")
        assert b"K*B*B*S" not in bytes(fourth.data)
        assert len(refusals(board)) == 1 and "banned for 1800 s" in refusals(board)[0]
        # Banned, the address cannot even fetch the page.
        fetched = subprocess.run(["curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}",
                                  f"http://127.0.0.1:{board.port}/"], capture_output=True, text=True,
                                 timeout=DEFAULT_TIMEOUT)
        assert fetched.stdout == "000"
    assert [call[0] for call in board.calls()[:3]] == [" ANSWER/CONNECT 2400"] * 3


def handshake(port, origin):
    """A WebSocket handshake to the call's address with `origin` (None:
    none sent); the status line the board answers ("" when it closes), and
    what came after the answer's headers in the same reads (a busy board's
    BUSY may come with them)."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=DEFAULT_TIMEOUT)
    key = base64.b64encode(os.urandom(16)).decode()
    request = (f"GET /call HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
               f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
               "Sec-WebSocket-Protocol: call\r\n")
    if origin is not None:
        request += f"Origin: {origin}\r\n"
    sock.sendall((request + "\r\n").encode())
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = sock.recv(4096)
        if not chunk:
            break
        answer += chunk
    headers, _, rest = answer.partition(b"\r\n\r\n")
    return sock, headers.split(b"\r\n")[0].decode(), rest


ORIGINS = [
    (None, "HTTP/1.1 101 Switching Protocols"),          # no page: a program
    ("own", "HTTP/1.1 101 Switching Protocols"),
    ("https://bbs.example.org", "HTTP/1.1 101 Switching Protocols"),   # GATE.CFG's
    ("http://evil.example", ""),
    ("null", ""),
    ("http://127.0.0.1", ""),                             # another port is another site
]


def test_only_the_boards_own_page_and_the_origins_allowed_may_call(tmp_path):
    site = make_site(tmp_path / "site")
    (site / "GATE.CFG").write_text("origin = https://BBS.example.org\n")
    with web_board(site) as board:
        heard = []
        for origin, _ in ORIGINS:
            sock, status, _ = handshake(board.port, f"http://127.0.0.1:{board.port}" if origin == "own" else origin)
            heard.append((origin, status))
            sock.close()
    assert heard == ORIGINS
    refused = [line for line in board.journal().splitlines() if "another site's page" in line]
    assert len(refused) == 3


def answered_call(port):
    """A WebSocket call the board has answered (its sign-on has begun); a
    board still starting answers BUSY: dial again."""
    deadline = time.monotonic() + DEFAULT_TIMEOUT
    while time.monotonic() < deadline:
        sock, status, heard = handshake(port, None)
        while status.endswith("101 Switching Protocols") and b"K*B*B*S" not in heard:
            chunk = sock.recv(4096)
            if not chunk:
                break
            heard += chunk
        if b"K*B*B*S" in heard:
            return sock
        sock.close()
        time.sleep(0.1)
    raise AssertionError("the board never answered")


def test_a_busy_caller_who_never_answers_the_close_is_let_go(tmp_path):
    site = make_site(tmp_path / "site")
    with web_board(site) as board:
        call = answered_call(board.port)
        silent, status, heard = handshake(board.port, None)
        assert status == "HTTP/1.1 101 Switching Protocols"
        start = time.monotonic()
        while chunk := silent.recv(4096):     # never a close of its own
            heard += chunk
        assert b"BUSY" in heard and time.monotonic() - start < 10
        silent.close()
        call.close()


class Frames:
    """The board's side of a WebSocket: its frames as they come, after
    what came with the answer to the upgrade."""

    def __init__(self, sock, already):
        self.sock, self.buffer, self.data, self.close = sock, already, b"", None

    def _frame(self):
        if len(self.buffer) < 2:
            return False
        length, at = self.buffer[1] & 0x7F, 2
        if length == 126:
            if len(self.buffer) < 4:
                return False
            length, at = struct.unpack(">H", self.buffer[2:4])[0], 4
        if len(self.buffer) < at + length:
            return False
        opcode, payload = self.buffer[0] & 0x0F, self.buffer[at:at + length]
        self.buffer = self.buffer[at + length:]
        if opcode == 8:
            self.close = payload
        else:
            self.data += payload
        return True

    def until(self, done):
        """Reads until done() or the board closes the socket."""
        while not done():
            if self._frame():
                continue
            chunk = self.sock.recv(4096)
            if not chunk:
                return
            self.buffer += chunk


def client_frame(data, masked=True):
    mask = os.urandom(4) if masked else b""
    payload = bytes(b ^ mask[i % 4] for i, b in enumerate(data)) if masked else data
    return bytes([0x82, (0x80 if masked else 0) | len(data)]) + mask + payload


def test_a_frame_sent_unmasked_ends_the_call_with_a_protocol_error(tmp_path):
    site = make_site(tmp_path / "site")
    with web_board(site) as board:
        sock, status, rest = handshake(board.port, None)
        assert status == "HTTP/1.1 101 Switching Protocols"
        frames = Frames(sock, rest)
        frames.until(lambda: b"Use ANSI Color ? " in frames.data)
        sock.sendall(client_frame(b"n"))
        frames.until(lambda: NAME_PROMPT.encode() in frames.data)
        typed_at = len(frames.data)
        sock.sendall(client_frame(b"JOHN", masked=False))
        frames.until(lambda: False)
        assert frames.close == b"\x03\xea"          # 1002: protocol error
        assert b"JOHN" not in frames.data[typed_at:]
        sock.close()
        board.wait_runs(2)      # the call is over: the board waits for the next
