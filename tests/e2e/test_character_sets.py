"""The character set of a line: ",utf8" gives a caller whose terminal
speaks UTF-8 the board's code page 437 as Unicode glyphs and takes its
typing back as code page 437, while the files keep code page 437; the
default line passes every byte as it is; a transfer passes unchanged."""

import os

import pytest

from lib import dialogues as d
from lib.board import Board, free_port, install_sample_screens
from lib.console import ClientTerminal
from lib.site import TOOLS, make_site
from lib.ssh_caller import ssh_dial
from lib.transfers import run_on_call
from lib.users import add_user, read_user

BOX = "╔═══"
FILE_PROMPT = " Command [ D,G,L,Q,R,U,V,X,? ] => "


def glyphs(data):
    """What a UTF-8 caller receives for the board's bytes: the PC's glyphs
    for 128-255, controls as they are."""
    return "".join(chr(b) if b < 0x80 else bytes([b]).decode("cp437") for b in data)


def line_board(site, charset=None, **options):
    port = free_port()
    value = f"telnet:127.0.0.1:{port}" + (f",{charset}" if charset else "")
    return Board(site, port=port, com_value=value, **options)


def ansi_site(tmp_path):
    site = make_site(tmp_path / "site")
    install_sample_screens(site)
    add_user(site, 1, "JOHN DOE", "secret", 6000)
    return site


def to_menu(board, encoding):
    caller = board.dial(encoding=encoding)
    d.log_on(caller, "john doe", "secret", ansi=True)
    return caller


def test_a_utf8_line_shows_the_screens_in_unicode_and_a_plain_line_keeps_the_bytes(tmp_path):
    site = ansi_site(tmp_path)
    menu = (site / "ANSI" / "MENU.TXT").read_bytes()
    assert b"\xc9\xcd\xcd\xcd" in menu

    with line_board(site, "utf8") as board:
        caller = to_menu(board, "utf-8")
        d.log_off(caller)
        board.wait_runs(2)
    text = bytes(caller.data).decode("utf-8")          # valid UTF-8 throughout
    lines = [line for line in menu.split(b"\r\n") if line]
    for line in lines:
        assert glyphs(line) in text
    assert BOX in text and "║" in text and "╝" in text

    with line_board(site) as board:
        plain = to_menu(board, "cp437")
        d.log_off(plain)
        board.wait_runs(2)
    for line in lines:
        assert line in bytes(plain.data)


def test_an_ssh_caller_on_a_utf8_line_gets_unicode(tmp_path):
    site = ansi_site(tmp_path)
    port = free_port()
    with Board(site, port=port, com_value=f"ssh:127.0.0.1:{port},utf8") as board:
        caller = ssh_dial(board, tmp_path / "known_hosts")
        caller.encoding = "utf-8"
        d.log_on(caller, "john doe", "secret", ansi=True)
        assert BOX in caller.text()
        d.log_off(caller)
        board.wait_runs(2)


@pytest.mark.parametrize("charset, typed, stored", [
    ("utf8", "René Lévesque", b"REN\x82 L\x82VESQUE"),
    ("utf8", "Euro € Man", b"EURO ? MAN"),
    (None, "René Lévesque", b"REN\x82 L\x82VESQUE"),
])
def test_typed_characters_are_stored_in_code_page_437(tmp_path, charset, typed, stored):
    site = make_site(tmp_path / "site")
    with line_board(site, charset) as board:
        caller = board.dial(encoding="utf-8" if charset else "cp437")
        d.sign_on(caller)
        d.register(caller, typed, "secret")
        d.to_main_menu(caller)
        d.log_off(caller)
        board.wait_runs(2)
    assert read_user(site, 1)["name"].rstrip(b" ") == stored
    assert stored in (site / "KORVOUSR.REF").read_bytes()


def test_the_telnet_client_in_a_utf8_terminal_draws_the_boxes(tmp_path):
    site = ansi_site(tmp_path)
    with line_board(site, "utf8") as board, \
            ClientTerminal(f"telnet 127.0.0.1 {board.port}") as terminal:
        terminal.wait_screen("Use ANSI Color ?")
        terminal.type("y")
        terminal.wait_screen("Your Full Name ->")
        terminal.type("john doe")
        terminal.keys("Enter")
        terminal.wait_screen("Your Password  ->")
        terminal.type("secret")
        terminal.keys("Enter")
        # The welcome's block letters, rules and dots.
        screen = terminal.wait_screen("Glad you called!", "██████", "────", "· Read Bulletin 1",
                                      "Press any key")
        assert "Ã" not in screen and "Í" not in screen


def test_a_zmodem_download_on_a_utf8_line_arrives_byte_for_byte(tmp_path):
    site = ansi_site(tmp_path)
    payload = bytes(range(256)) * 64 + os.urandom(100_000)
    (site / "FILES" / "EVERY.BIN").write_bytes(payload)
    mine = tmp_path / "caller"
    mine.mkdir()
    tools = f"{TOOLS}:{os.environ['PATH']}"
    with line_board(site, "utf8", env={"PATH": tools}) as board:
        caller = to_menu(board, "utf-8")
        caller.key("f")
        caller.expect(FILE_PROMPT)
        caller.key("d")
        caller.answer("Select [X]/y, [Y]modem/BATCH, [Z]modem, or [A]bort : \r\n", "z", line=False)
        caller.answer("Enter File # [ 1] to D/L,(A)bort, [<Cr> to Begin]: ", "every.bin")
        caller.answer("Enter File # [ 2] to D/L,(A)bort, [<Cr> to Begin]: ", "")
        caller.expect("Begin File Download NOW on YOUR end:")
        assert run_on_call(caller, ["rz", "-q"], cwd=mine) == 0
        caller.expect(FILE_PROMPT)
        caller.key("q")
        caller.expect(d.MENU_PROMPT)
        # The translation is back once the transfer is over.
        caller.key("?")
        assert BOX in caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)
    assert (mine / "EVERY.BIN").read_bytes() == payload
