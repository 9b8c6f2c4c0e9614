"""The call cycle on the built-in modem: start, answer, busy line, lost
carrier, and the fresh start after every call."""

import socket

import pytest

from lib.board import Board, Caller
from lib.site import make_site


def read_until_closed(sock, timeout=20):
    sock.settimeout(timeout)
    data = b""
    while True:
        try:
            chunk = sock.recv(4096)
        except socket.timeout:
            return data
        if not chunk:
            return data
        data += chunk


@pytest.mark.parametrize("baud, connect", [
    ("2400", "CONNECT 2400"),
    ("1200", "CONNECT 1200"),
    ("300", "CONNECT 300"),
    # A faster modem reports 12, which contains the 1 of a 300 caller.
    ("9600", "CONNECT 300"),
])
def test_answer_logs_the_callers_speed(tmp_path, baud, connect):
    site = make_site(tmp_path / "site", baud=baud)
    with Board(site) as board:
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        caller.close()
        board.wait_runs(2)
    assert board.events()[:2] == [" System Reset/Run", " ANSWER/" + connect]


def test_every_run_logs_one_reset_and_a_lost_carrier_ends_the_call(tmp_path):
    site = make_site(tmp_path / "site")
    with Board(site) as board:
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        caller.close()
        board.wait_runs(2)
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        caller.close()
        board.wait_runs(3)
    assert board.events() == [
        " System Reset/Run", " ANSWER/CONNECT 2400",
        " ** Dropped Carrier **", " No Response,then Auto-HangUp !",
        " System Reset/Run", " ANSWER/CONNECT 2400",
        " ** Dropped Carrier **", " No Response,then Auto-HangUp !",
        " System Reset/Run"]
    # Both calls reached the log-off: two callers-list entries, caller 3 next.
    callers = board.read("KORVOLOG.DAT").split(b"\r\n")
    assert callers[3] == b"HANGUP CALL" and callers[6] == b"HANGUP CALL"
    assert board.read("KORVOCFG.DAT").split(b"\r\n")[11] == b" 3 "


def test_a_second_caller_hears_busy(tmp_path):
    site = make_site(tmp_path / "site")
    with Board(site) as board:
        first = board.dial()
        first.expect("Use ANSI Color ? ")
        second = socket.create_connection(("127.0.0.1", board.port))
        assert b"BUSY" in read_until_closed(second)
        # The first call is undisturbed.
        first.key("n")
        first.expect("Your Full Name -> ")
        first.close()
        board.wait_runs(2)


def test_a_caller_during_the_restart_hears_busy_then_the_next_call_is_answered(tmp_path):
    site = make_site(tmp_path / "site")
    with Board(site) as board:
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        caller.close()
        # The board notices the lost carrier within a poll, logs the end of
        # the call and restarts, which takes over a second: this call
        # arrives in the middle of it.
        board.wait_event(" No Response,then Auto-HangUp !")
        during = socket.create_connection(("127.0.0.1", board.port))
        answer = read_until_closed(during)
        assert b"BUSY" in answer
        board.wait_runs(2)
        board.dial().close()


@pytest.mark.parametrize("damage", ["missing", "short", "modem config short"])
def test_the_board_refuses_to_start_without_its_configuration(tmp_path, damage):
    site = make_site(tmp_path / "site")
    before = {p.name: p.read_bytes() for p in site.iterdir() if p.is_file()}
    if damage == "missing":
        (site / "KORVOCFG.DAT").unlink()
    elif damage == "short":
        (site / "KORVOCFG.DAT").write_bytes(b" 1 \r\n 20 \r\n")
    else:
        (site / "KORVOMOD.CFG").write_bytes(b"COM1:\r\n2400\r\n")
    board = Board(site).start(wait=False)
    assert board.wait_exit() == 2
    assert b"run bbssetup here first" in board.stderr_path.read_bytes()
    # Nothing was created or changed on the way.
    after = {p.name for p in site.iterdir() if p.is_file()} - {"bbs.stderr"}
    assert after <= set(before)
