"""The rlogin line (KORVO_COM1=rlogin:HOST:PORT): the client's opening is
read and acknowledged with one NUL, the window-size messages it sends are
never typed (also when a read cuts one), the board's own logon follows,
and with ",auto" the terminal type picks the character set; while a
transfer has the line every byte is its data. Also with Debian's rlogin
client."""

import os
import socket

import pytest

from lib import dialogues as d
from lib.board import Board, free_port, install_sample_screens
from lib.console import ClientTerminal
from lib.rlogin_caller import RloginCaller, rlogin_dial, window_message
from lib.site import TOOLS, make_site
from lib.transfers import BEGIN_UPLOAD, FILE_PROMPT, UPLOAD_PROTOCOL, run_on_call
from lib.users import add_user


def rlogin_board(site, option="", **options):
    port = free_port()
    return Board(site, port=port, com_value=f"rlogin:127.0.0.1:{port}{option}", **options)


def known_site(tmp_path):
    site = make_site(tmp_path / "site")
    install_sample_screens(site)
    add_user(site, 1, "JOHN DOE", "secret", 6000)
    return site


def test_a_caller_logs_on_and_its_window_sizes_never_reach_the_prompts(tmp_path):
    site = known_site(tmp_path)
    with rlogin_board(site) as board:
        caller = rlogin_dial(board, client_user="root", server_user="sysop")
        assert caller.data[:1] == b"\0"        # the acknowledgement, before anything else
        assert caller.urgent == b"\x80"        # the request for the window size
        caller.send_window(25, 80)
        d.sign_on(caller)
        caller.expect(d.NAME_PROMPT)
        caller.send(b"jo" + window_message(30, 100) + b"hn" + window_message(40, 132))
        caller.expect("john")                  # the echo: the board has read it all
        # Messages cut inside their magic: the rest comes in the board's next read.
        for cut, typed in ((1, " d"), (3, "oe")):
            message = window_message(50, 90)
            caller.send(message[:cut])
            caller.quiet(0.1)
            caller.send(message[cut:] + typed.encode())
            assert caller.expect(typed) == typed
        caller.send(b"\r")
        caller.expect("Processing......")
        d.give_password(caller, "secret")
        d.to_main_menu(caller)
        d.log_off(caller)
        board.wait_runs(2)
    # The handshake's user names log no one on: the board's own logon did.
    assert board.calls()[0][:3] == [" ANSWER/CONNECT 2400", " Logon JOHN DOE", " Password Used ******"]


@pytest.mark.parametrize("terminal, encoding, box", [
    ("xterm-256color/38400", "utf-8", "╔═══".encode()),
    ("ansi-bbs/115200", "cp437", b"\xc9\xcd\xcd\xcd"),
])
def test_with_auto_the_terminal_type_picks_the_character_set(tmp_path, terminal, encoding, box):
    site = known_site(tmp_path)
    with rlogin_board(site, ",auto") as board:
        caller = rlogin_dial(board, terminal=terminal, encoding=encoding)
        d.log_on(caller, "john doe", "secret", ansi=True)
        assert box in bytes(caller.data)
        d.log_off(caller)
        board.wait_runs(2)


def test_a_connection_without_the_opening_never_rings_and_a_second_caller_hears_busy(tmp_path):
    site = known_site(tmp_path)
    with rlogin_board(site) as board:
        stranger = socket.create_connection(("127.0.0.1", board.port), timeout=20)
        stranger.sendall(b"GET / HTTP/1.0\r\n\r\n")
        assert stranger.recv(100) == b""       # closed, unanswered
        stranger.close()

        caller = rlogin_dial(board)
        second = RloginCaller(board.port)
        second.expect("BUSY")
        assert bytes(second.data) == b"\0BUSY\r\n"
        second.expect_closed()
        d.log_on(caller, "john doe", "secret")
        d.log_off(caller)
        board.wait_runs(2)
    assert board.calls()[0][0] == " ANSWER/CONNECT 2400"


def test_debians_rlogin_client_logs_on_across_a_resize(tmp_path):
    site = known_site(tmp_path)
    with rlogin_board(site, ",auto") as board, \
            ClientTerminal(f"rlogin -p {board.port} -l guest 127.0.0.1") as terminal:
        terminal.wait_screen("Use ANSI Color ?")
        terminal.type("n")
        terminal.wait_screen("Your Full Name ->")
        terminal.type("john")
        terminal.resize(100, 30)   # the client sends its new size now
        terminal.type(" doe")
        terminal.keys("Enter")
        terminal.wait_screen("Your Password  ->")
        terminal.type("secret")
        terminal.keys("Enter")
        terminal.wait_screen("Press any key")
    assert " Logon JOHN DOE" in board.events()


def test_a_zmodem_upload_holding_the_window_magic_arrives_whole(tmp_path):
    site = known_site(tmp_path)
    mine = tmp_path / "caller"
    mine.mkdir()
    sent = (window_message(24, 80) + os.urandom(500)) * 200
    (mine / "MAGIC.BIN").write_bytes(sent)
    with rlogin_board(site, env={"PATH": f"{TOOLS}:{os.environ['PATH']}"}) as board:
        caller = rlogin_dial(board)
        caller.send_window(25, 80)
        d.log_on(caller, "john doe", "secret")
        caller.key("f")
        caller.answer(FILE_PROMPT, "u", line=False)
        caller.answer(UPLOAD_PROTOCOL, "z", line=False)
        caller.expect(BEGIN_UPLOAD)
        assert run_on_call(caller, ["sz", "-q", "MAGIC.BIN"], cwd=mine) == 0
        # The description's prompt comes after the template and its example,
        # each of which begins with "> " too.
        caller.expect("INSTRUCTIONS ON PUTTING OUT SOME FIRES")
        caller.answer("> ", "/q")
        caller.expect(FILE_PROMPT)
        # After the transfer the caller's window sizes are taken out again.
        caller.send(b"q" + window_message(30, 100))
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)
    assert (site / "UPLOAD" / "MAGIC.BIN").read_bytes() == sent
