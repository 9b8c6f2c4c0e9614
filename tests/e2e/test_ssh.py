"""The built-in modem answering SSH calls (KORVO_COM1=ssh:HOST:PORT): a
caller at the OpenSSH client registers, logs on and off; the host keys stay
the same across restarts; nothing but a terminal session is served; a
second caller hears BUSY; a lost connection drops carrier; a half-made
connection holds nothing up."""

import os
import random
import socket
import stat
import time

import pytest

from lib import dialogues as d
from lib.board import Board, free_port
from lib.site import TOOLS, make_site
from lib.ssh_caller import SshCaller, ssh_dial, ssh_run
from lib.transfers import download
from lib.users import add_user

KEY_FILES = ("KORVOSSH.KEY", "KORVORSA.KEY")
FILE_PROMPT = " Command [ D,G,L,Q,R,U,V,X,? ] => "


def ssh_board(site, **options):
    port = free_port()
    return Board(site, port=port, com_value=f"ssh:127.0.0.1:{port}", **options)


@pytest.fixture
def known_hosts(tmp_path):
    return tmp_path / "known_hosts"


def start_again(board):
    """Starts the board's process anew and waits for its first run."""
    runs = board.runs()
    board.start(wait=False)
    board.wait_runs(runs + 1)
    return board


def read_until_closed(sock, timeout=20):
    sock.settimeout(timeout)
    data = b""
    while True:
        try:
            chunk = sock.recv(4096)
        except (socket.timeout, ConnectionResetError):
            return data
        if not chunk:
            return data
        data += chunk


def test_a_caller_registers_logs_off_and_logs_on_again(tmp_path, known_hosts):
    site = make_site(tmp_path / "site")
    with ssh_board(site) as board:
        caller = ssh_dial(board, known_hosts)
        d.sign_on(caller)
        d.register(caller, "zed first", "secret")
        d.through_welcome(caller)
        d.leave_bulletins(caller)
        shown = d.log_off(caller)
        assert "Good-Bye an 73's : ZED FIRST" in shown
        assert "NO CARRIER" in shown
        # A session that ended as it should.
        assert caller.exit_status() == 0, caller.errors()
        # The SSH layer asked for nothing: the board's logon is the logon.
        assert caller.passwords_given == 0
        board.wait_runs(2)

        caller = ssh_dial(board, known_hosts, strict="yes")
        d.log_on(caller, "zed first", "secret")
        d.log_off(caller)
        board.wait_runs(3)
    assert board.events() == [
        " System Reset/Run", " ANSWER/CONNECT 2400", " Logon ZED FIRST",
        " New User Password: ******", " GoodBy/SignOff", " System Reset/Run", " ANSWER/CONNECT 2400",
        " Logon ZED FIRST", " Password Used ******", " GoodBy/SignOff", " System Reset/Run"]
    assert board.read("KORVOUSR.REF") == b"ZED FIRST\r\n 1 \r\n"


def test_the_host_keys_are_made_once_and_kept_across_restarts(tmp_path, known_hosts):
    site = make_site(tmp_path / "site")
    board = ssh_board(site)
    with board:
        caller = ssh_dial(board, known_hosts)
        caller.expect("Use ANSI Color ? ")
        caller.close()
        keys = {name: board.read(name) for name in KEY_FILES}
        for name in KEY_FILES:
            assert stat.S_IMODE((site / name).stat().st_mode) == 0o600, name
        # The restart at the end of the call is a new execution.
        board.wait_runs(2)
        caller = ssh_dial(board, known_hosts, strict="yes")
        caller.expect("Use ANSI Color ? ")
        caller.close()
        board.wait_runs(3)
    # A board started afresh in the same directory.
    with start_again(board):
        caller = ssh_dial(board, known_hosts, strict="yes")
        caller.expect("Use ANSI Color ? ")
        caller.close()
        board.wait_runs(5)
    assert {name: board.read(name) for name in KEY_FILES} == keys
    assert len(known_hosts.read_text().splitlines()) == 1

    # Without its key files the board makes new ones, and the client that
    # knew the old key refuses it: the check above was a real one.
    for name in KEY_FILES:
        (site / name).unlink()
    with start_again(board):
        caller = SshCaller(board.port, known_hosts, strict="yes")
        caller.expect_closed()
        assert caller.exit_status() == 255
        assert "REMOTE HOST IDENTIFICATION HAS CHANGED" in caller.errors()
    assert all(board.read(name) for name in KEY_FILES)
    assert board.read(KEY_FILES[0]) != keys[KEY_FILES[0]]


def test_requests_to_run_something_are_refused(tmp_path, known_hosts):
    site = make_site(tmp_path / "site")
    marker = tmp_path / "ran"
    with ssh_board(site) as board:
        # What each asks for, and what the client says when it is refused.
        refused = [
            (["bbs@127.0.0.1", "touch", str(marker)], "exec request failed"),
            (["-tt", "bbs@127.0.0.1", "touch", str(marker)], "exec request failed"),
            (["-s", "bbs@127.0.0.1", "sftp"], "subsystem request failed"),
            (["-T", "bbs@127.0.0.1"], "shell request failed"),
            (["-N", "-o", "ExitOnForwardFailure=yes",
              "-R", f"127.0.0.1:{free_port()}:127.0.0.1:{board.port}", "bbs@127.0.0.1"],
             "remote port forwarding failed"),
        ]
        for args, refusal in refused:
            result = ssh_run(board.port, known_hosts, *args)
            assert result.returncode != 0, args
            assert refusal in result.stderr.decode(errors="replace"), (args, result.stderr)
            assert b"*K*B*B*S*" not in result.stdout, args
        assert not marker.exists()

        # A local forwarding asks for a channel to somewhere else: refused.
        local = free_port()
        forwarder = SshCaller(board.port, known_hosts,
                              extra=["-N", "-L", f"127.0.0.1:{local}:127.0.0.1:{board.port}"])
        try:
            deadline = time.time() + 10
            while True:
                try:
                    through = socket.create_connection(("127.0.0.1", local), timeout=2)
                    break
                except OSError:
                    assert time.time() < deadline, forwarder.transcript()
                    time.sleep(0.1)
            assert read_until_closed(through) == b""
            assert "open failed" in forwarder.errors()
        finally:
            forwarder.close()

        # None of them was a call; the line answers the next caller.
        caller = ssh_dial(board, known_hosts)
        caller.expect("Use ANSI Color ? ")
        caller.close()
        board.wait_runs(2)
    assert board.calls()[0][0] == " ANSWER/CONNECT 2400"
    assert sum(event.startswith(" ANSWER/") for event in board.events()) == 1


def test_a_second_caller_hears_busy(tmp_path, known_hosts):
    site = make_site(tmp_path / "site")
    with ssh_board(site) as board:
        first = ssh_dial(board, known_hosts)
        first.expect("Use ANSI Color ? ")
        second = SshCaller(board.port, known_hosts)
        assert "BUSY\r\n" in second.expect_closed()
        assert second.exit_status() is not None
        # The first call is undisturbed.
        first.key("n")
        first.expect("Your Full Name -> ")
        first.close()
        board.wait_runs(2)
    assert sum(event.startswith(" ANSWER/") for event in board.events()) == 1


def test_a_dropped_connection_drops_carrier(tmp_path, known_hosts):
    site = make_site(tmp_path / "site")
    with ssh_board(site) as board:
        caller = ssh_dial(board, known_hosts)
        d.sign_on(caller)
        caller.expect(d.NAME_PROMPT)
        caller.close()
        board.wait_runs(2)
        # The next call is answered as usual.
        ssh_dial(board, known_hosts, strict="yes").close()
    assert board.calls()[0] == [" ANSWER/CONNECT 2400", " ** Dropped Carrier **",
                                " No Response,then Auto-HangUp !"]


def test_a_half_made_connection_holds_nothing_up(tmp_path, known_hosts):
    site = make_site(tmp_path / "site")
    with ssh_board(site) as board:
        # One says nothing at all, one stops after the protocol's greeting,
        # one is no SSH client.
        silent = socket.create_connection(("127.0.0.1", board.port))
        greeting = socket.create_connection(("127.0.0.1", board.port))
        greeting.sendall(b"SSH-2.0-OpenSSH_9.2\r\n")
        stranger = socket.create_connection(("127.0.0.1", board.port))
        stranger.sendall(b"GET / HTTP/1.0\r\n\r\n")
        opened = time.time()
        assert b"*K*B*B*S*" not in read_until_closed(stranger, timeout=5)
        assert time.time() - opened < 5

        caller = ssh_dial(board, known_hosts)
        caller.expect("Use ANSI Color ? ")
        for sock in (silent, greeting):
            read_until_closed(sock, timeout=20)
        # Given up after the handshake limit, not at once and not never.
        assert 8 < time.time() - opened < 20
        caller.key("n")
        caller.expect("Your Full Name -> ")
        caller.close()
        board.wait_runs(2)


def test_silent_connections_from_one_address_keep_no_other_caller_out(tmp_path, known_hosts):
    site = make_site(tmp_path / "site")
    # The gate would ban such an address for its many connections: this is
    # the line's own limit on unfinished handshakes.
    (site / "GATE.CFG").write_text("limit = 100\n")
    with ssh_board(site) as board:
        silent = []
        for _ in range(16):
            sock = socket.socket()
            sock.bind(("127.0.0.2", 0))
            sock.connect(("127.0.0.1", board.port))
            silent.append(sock)
        caller = ssh_dial(board, known_hosts)
        caller.expect("Use ANSI Color ? ")
        # While the call is up, a burst of callers hears BUSY, none a reset.
        burst = [SshCaller(board.port, known_hosts) for _ in range(4)]
        for other in burst:
            other.expect("BUSY")
            assert other.exit_status() == 1, other.errors()
            assert "reset" not in other.errors()
        caller.key("n")
        caller.expect("Your Full Name -> ")
        caller.close()
        board.wait_runs(2)
        for sock in silent:
            sock.close()
    refused = [line for line in board.journal().splitlines()
               if "refused a connection from 127.0.0.2" in line]
    assert len(refused) == 8, refused
    assert "127.0.0.2" not in board.read("ACTIVITY.LOG").decode("cp437")


def test_a_zmodem_download_arrives_byte_for_byte(tmp_path, known_hosts):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "john doe", "secret", 2000)
    # Every byte value, the ones a telnet or a terminal would take for its
    # own (0xFF, XON and XOFF, CR, the escape "~" after a line end) among them.
    payload = bytes(range(256)) * 64 + b"\r~.\r\n~\x1a" + random.Random(7).randbytes(60000)
    (site / "FILES" / "DATA.BIN").write_bytes(payload)
    tools = {"PATH": f"{TOOLS}:{os.environ['PATH']}"}
    with ssh_board(site, env=tools) as board:
        caller = ssh_dial(board, known_hosts)
        d.log_on(caller, "john doe", "secret")
        caller.key("f")
        caller.expect(FILE_PROMPT)
        received = tmp_path / "received"
        received.mkdir()
        # The caller's ZMODEM program speaks through the client's terminal;
        # what the board says after the transfer is kept for the caller even
        # when rz reads it with its last bytes.
        download(caller, "z", ["DATA.BIN"], received, timeout=120)
        caller.close()
        board.wait_runs(2)
    assert (received / "DATA.BIN").read_bytes() == payload
    assert " DL: DATA.BIN" in board.events()
