"""The gate in front of the built-in modem, through the real board: a storm
of connections from one address while a call is up, the settings of
GATE.CFG, and IPv6 lines. Callers come from loopback addresses other than
127.0.0.1 where the gate must judge them (Linux routes all of 127/8 to the
loopback)."""

import re
import socket
import time

import pytest

from lib import dialogues as d
from lib.board import Board, free_port
from lib.site import make_site
from lib.ssh_caller import SshCaller, ssh_run
from lib.users import add_user

TIMES = re.compile(rb"\d\d:\d\d:\d\d|Connect Time     : \d+:\d\d")


@pytest.fixture
def site(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 100)
    return site


def call_and_log_off(board, during=lambda: None):
    """A logged-on call from 127.0.0.1 with `during` run at the main menu;
    returns the bytes the caller received, times of day masked."""
    caller = board.dial()
    d.log_on(caller, "john doe", "secret")
    during()
    d.log_off(caller)
    return TIMES.sub(b"<time>", bytes(caller.data))


def refusals(board, address):
    return [line for line in board.journal().splitlines() if f"refused a connection from {address}:" in line]


def test_a_storm_from_one_address_leaves_the_call_and_other_callers_alone(site, tmp_path):
    quiet_site = make_site(tmp_path / "quiet")
    add_user(quiet_site, 1, "JOHN DOE", "secret", 100)
    with Board(quiet_site) as board:
        without_storm = call_and_log_off(board)

    heard = []
    with Board(site) as board:
        storm = lambda: heard.extend(board.probe("127.0.0.2") for _ in range(20))
        with_storm = call_and_log_off(board, during=storm)
        board.wait_runs(2)
        assert heard == ["BUSY"] * 3 + ["refused"] * 17
        assert with_storm == without_storm

        # After the call: another address is answered, the banned one is not.
        caller = board.dial(source="127.0.0.3")
        caller.close()
        board.wait_runs(3)
        assert board.probe("127.0.0.2") == "refused"
        assert not board.calls()[-1]      # no ring, no call

    assert len(refusals(board, "127.0.0.2")) == 18
    assert "banned for 1800 s" in refusals(board, "127.0.0.2")[0]
    assert re.match(r"\d\d-\d\d-\d{4} \d\d:\d\d:\d\d bbs: refused a connection from 127\.0\.0\.2: ",
                    refusals(board, "127.0.0.2")[-1])
    assert board.calls() == [
        [" ANSWER/CONNECT 2400", " Logon JOHN DOE", " Password Used ******", " GoodBy/SignOff"],
        [" ANSWER/CONNECT 2400", " ** Dropped Carrier **", " No Response,then Auto-HangUp !"],
        []]


def hold_the_line(board):
    caller = board.dial()
    d.sign_on(caller)
    caller.expect(d.NAME_PROMPT)
    return caller


# (GATE.CFG, [(source, what it hears)] in order, while a call holds the line)
SETTINGS = [
    ("limit = 1\nwindow = 60\n",
     [("127.0.0.2", "BUSY"), ("127.0.0.2", "refused"), ("127.0.0.3", "BUSY")]),
    ("deny = 127.0.0.2\ndeny = 127.0.0.128/25\n",
     [("127.0.0.2", "refused"), ("127.0.0.200", "refused"), ("127.0.0.3", "BUSY")]),
    # allow lines replace the defaults: 127.0.0.1 is counted like any other
    ("limit = 1\nallow = 127.0.0.2\n",
     [("127.0.0.2", "BUSY")] * 4 + [("127.0.0.1", "refused")]),
    # an allow line of no address changes nothing: loopback stays allowed
    ("limit = 1\nallow = localhost\nallow = 127.0.0.1/33\n",
     [("127.0.0.1", "BUSY")] * 3 + [("127.0.0.2", "BUSY"), ("127.0.0.2", "refused")]),
]


@pytest.mark.parametrize("settings,probes", SETTINGS, ids=["limit", "deny", "allow", "allow-no-address"])
def test_the_settings_file_changes_who_is_answered(site, settings, probes):
    (site / "GATE.CFG").write_text(settings)
    with Board(site) as board:
        caller = hold_the_line(board)
        assert [(source, board.probe(source)) for source, _ in probes] == probes
        caller.close()


def test_a_ban_ends_after_its_time(site):
    (site / "GATE.CFG").write_text("limit = 1\nban = 2\n")
    with Board(site) as board:
        caller = hold_the_line(board)
        assert [board.probe("127.0.0.2") for _ in range(3)] == ["BUSY", "refused", "refused"]
        deadline = time.time() + 20
        while board.probe("127.0.0.2") != "BUSY":
            assert time.time() < deadline, "the ban did not end"
            time.sleep(0.1)
        caller.close()
    assert "banned for 2 s" in refusals(board, "127.0.0.2")[0]


def heard_from(port, source):
    """Connects from `source` and reads until the board closes: what it
    said (a reset, even before the connect is complete, says nothing; one
    still open after 10 s was answered as a call)."""
    heard = b""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0)) as sock:
            while chunk := sock.recv(4096):
                heard += chunk
    except ConnectionResetError:
        pass
    except TimeoutError:
        heard += b"<answered>"
    return heard


def test_every_ban_survives_the_restart_between_calls(site):
    (site / "GATE.CFG").write_text("limit = 1\n")
    sources = [f"127.1.{n // 250}.{n % 250 + 1}" for n in range(1500)]
    with Board(site) as board:
        caller = hold_the_line(board)
        for source in sources:
            assert b"BUSY" in heard_from(board.port, source)
            assert heard_from(board.port, source) == b""
        caller.close()
        board.wait_runs(2)
        assert board.runs() == 2
        admitted = [source for source in sources if heard_from(board.port, source) != b""]
    assert admitted == []


def test_a_setting_not_understood_is_named_once_and_the_rest_applies(site):
    (site / "GATE.CFG").write_text("limit = many\ndeny = 127.0.0.2\n")
    with Board(site) as board:
        caller = hold_the_line(board)
        assert board.probe("127.0.0.2") == "refused"
        caller.close()
        board.wait_runs(2)
    named = [line for line in board.journal().splitlines() if "GATE.CFG line 1" in line]
    assert len(named) == 1 and "whole number" in named[0]


@pytest.fixture
def ipv6():
    """Skips where the machine has no IPv6 loopback to test on."""
    try:
        with socket.socket(socket.AF_INET6) as s:
            s.bind(("::1", 0))
    except OSError as e:
        pytest.skip(f"no IPv6 loopback on this machine ({e})")


def test_a_caller_over_ipv6_registers_and_logs_off(site, ipv6):
    board = Board(site)
    board.com_value = f"telnet:[::1]:{board.port}"
    with board:
        caller = board.dial(host="::1")
        d.sign_on(caller)
        d.register(caller, "ADA LOVELACE", "engine")
        d.to_main_menu(caller)
        d.log_off(caller)
        board.wait_runs(2)
    assert " GoodBy/SignOff" in board.calls()[0]
    assert "connection from ::1" in board.journal()


def test_a_line_on_both_families_shows_ipv4_callers_as_ipv4(site, ipv6):
    board = Board(site)
    board.com_value = f"telnet:[::]:{board.port}"
    with board:
        caller = hold_the_line(board)
        assert board.probe("::1", host="::1") == "BUSY"
        caller.close()
        board.wait_runs(2)
    assert "connection from 127.0.0.1" in board.journal()
    assert "connection from ::1" in board.journal()
    assert "::ffff" not in board.journal()


def test_with_a_wait_before_logon_a_silent_caller_is_dropped_before_the_sign_on(site):
    (site / "GATE.CFG").write_text("silence = 1\n")
    with Board(site) as board:
        silent = board.connect()
        assert "K*B*B*S" not in silent.expect_closed()
        board.wait_runs(2)

        speaking = board.connect()
        speaking.key("\r")      # wakes the line; it answers no question
        d.sign_on(speaking)
        speaking.expect(d.NAME_PROMPT)
        speaking.close()
        board.wait_runs(3)
    assert board.calls()[0] == [" ANSWER/CONNECT 2400", " ** Dropped Carrier **",
                                " No Response,then Auto-HangUp !"]
    assert board.read("KORVOLOG.DAT").split(b"\r\n")[-4] == b"HANGUP CALL"


def test_the_wait_before_logon_holds_on_an_ssh_line_too(site, tmp_path):
    (site / "GATE.CFG").write_text("silence = 1\n")
    port = free_port()
    with Board(site, port=port, com_value=f"ssh:127.0.0.1:{port}") as board:
        silent = SshCaller(port, tmp_path / "known_hosts")
        assert "K*B*B*S" not in silent.expect_closed()
        board.wait_runs(2)
        speaking = SshCaller(port, tmp_path / "known_hosts")
        speaking.key("\r")
        d.sign_on(speaking)
        speaking.expect(d.NAME_PROMPT)
        speaking.close()
    assert board.calls()[0][-2:] == [" ** Dropped Carrier **", " No Response,then Auto-HangUp !"]


def test_the_ssh_line_judges_a_connection_before_its_handshake(site, tmp_path):
    (site / "GATE.CFG").write_text("deny = 127.0.0.2\n")
    port = free_port()
    with Board(site, port=port, com_value=f"ssh:127.0.0.1:{port}") as board:
        refused = ssh_run(port, tmp_path / "known_hosts", "-b", "127.0.0.2", "-T", "bbs@127.0.0.1")
        heard = ssh_run(port, tmp_path / "known_hosts", "-b", "127.0.0.3", "-T", "bbs@127.0.0.1")
    assert refused.returncode == 255
    assert "shell request failed" not in refused.stderr.decode(errors="replace")
    assert "shell request failed" in heard.stderr.decode(errors="replace")
    assert len(refusals(board, "127.0.0.2")) == 1
    assert "connection from 127.0.0.3" in board.journal()
