"""The web line (KORVO_COM1=web:HOST:PORT) in Debian's chromium: the page
is a DOS terminal whose call runs over a WebSocket into the built-in
modem. A caller registers, reads a bulletin and logs off; the screenshot
shows the boxes in their cells and the board's colours; the keys go as a
DOS terminal sent them; a second tab hears BUSY; closing the tab in the
middle of a call drops carrier."""

import subprocess

import pytest

from lib import dialogues as d
from lib.board import Board, free_port, install_sample_screens
from lib.browser import Browser, BrowserCaller, web_dial
from lib.png import Png
from lib.programs import needs_web_line
from lib.site import make_site
from lib.users import add_user, read_user

pytestmark = needs_web_line

BULLETIN_BANNER = "************ Bulletin Department ************"
BRIGHT_BLUE = (0x55, 0x55, 0xFF)
BRIGHT_YELLOW = (0xFF, 0xFF, 0x55)
BLACK = (0, 0, 0)


def web_board(site):
    port = free_port()
    return Board(site, port=port, com_value=f"web:127.0.0.1:{port}")


def bulletin_site(tmp_path):
    site = make_site(tmp_path / "site")
    install_sample_screens(site)
    (site / "KORVOBUL.DAT").write_bytes(b"MASTER BULLETIN\r\nMAST.BUL\r\n10-28-89\r\n 10 \r\n")
    return site


@pytest.fixture
def browser(tmp_path):
    with Browser(tmp_path) as running:
        yield running


def cell_pixels(shot, box, column, row, part, size=2):
    """The pixels of one corner region of a cell ("tl", "tr", "bl", "br"):
    with size=2 its whole quarter, with size=4 the sixteenth in the corner."""
    x0, y0, width, height = box
    cw, ch = width / 80, height / 25
    left = x0 + column * cw + (cw - cw / size if part[1] == "r" else 0)
    top = y0 + row * ch + (ch - ch / size if part[0] == "b" else 0)
    return {shot.pixel(int(left + dx), int(top + dy))
            for dx in range(int(cw / size)) for dy in range(int(ch / size))}


def find(rows, glyph):
    for number, text in enumerate(rows):
        if glyph in text:
            return text.index(glyph), number
    raise AssertionError(f"{glyph} is not on the screen:\n" + "\n".join(rows))


def test_a_caller_registers_reads_a_bulletin_and_logs_off(tmp_path, browser):
    site = bulletin_site(tmp_path)
    with web_board(site) as board:
        page = f"http://127.0.0.1:{board.port}/"
        caller = web_dial(board, browser)
        assert caller.status() == f"Connected to ws://127.0.0.1:{board.port}/call"
        d.sign_on(caller, ansi=True)
        d.register(caller, "José Web", "secret")
        d.to_main_menu(caller)

        # The menu's box: each corner drawn in the corner of its own cell.
        rows = caller.screen()
        shot = Png(caller.screenshot(tmp_path / "menu.png"))
        box = caller.screen_box()
        corners = {"╔": ("br", "tl"), "╗": ("bl", "tr"), "╚": ("tr", "bl"), "╝": ("tl", "br")}
        for glyph, (drawn, empty) in corners.items():
            column, row = find(rows, glyph)
            assert BRIGHT_BLUE in cell_pixels(shot, box, column, row, drawn), glyph
            assert cell_pixels(shot, box, column, row, empty, size=4) == {BLACK}, glyph
        column, row = find(rows, "KORVO BULLETIN BOARD")
        letters = set().union(*(cell_pixels(shot, box, column + i, row, q)
                                for i in range(5) for q in ("tl", "tr", "bl", "br")))
        assert BRIGHT_YELLOW in letters

        caller.key("b")
        caller.expect(d.BULLETIN_PROMPT)
        caller.line("1")
        caller.expect("MASTER BULLETIN")
        caller.answer(d.ANY_KEY, "x", line=False)
        caller.expect(d.BULLETIN_PROMPT)
        caller.line("m")
        d.through_statistics(caller)
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        caller.wait_state("ended")
        assert caller.status().startswith(f"NO CARRIER: ws://127.0.0.1:{board.port}/call")
        # The board's modem said NO CARRIER once, on a row of its own; the
        # page adds none of its own (a joke on the screen may quote it).
        assert [row.strip() for row in caller.screen()].count("NO CARRIER") == 1
        board.wait_runs(2)

        # The page and its parts come from the board itself.
        for name in ("", "xterm.js", "xterm.css", "addon-canvas.js", "terminal.js"):
            fetched = subprocess.run(["curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}",
                                      page + name], capture_output=True, text=True, timeout=20)
            assert fetched.stdout == "200", name
    assert read_user(site, 1)["name"].rstrip(b" ") == b"JOS\x82 WEB"
    events = board.calls()[0]
    assert events[0] == " ANSWER/CONNECT 2400" and events[-1] == " GoodBy/SignOff"


def test_keys_go_as_a_dos_terminal_sent_them(tmp_path, browser):
    site = bulletin_site(tmp_path)
    with web_board(site) as board:
        caller = web_dial(board, browser)
        d.sign_on(caller)
        caller.expect(d.NAME_PROMPT)
        caller.sent.clear()
        for key in ("Backspace", "ArrowUp", "ArrowDown", "ArrowRight", "ArrowLeft", "Enter"):
            caller.press(key)
        caller.send("é")
        caller.browser.poll(0.5)
        assert bytes(caller.sent) == b"\x08\x1b[A\x1b[B\x1b[C\x1b[D\r" + "é".encode()
        caller.close()
        board.wait_runs(2)


def test_a_second_tab_hears_busy_and_closing_the_tab_drops_carrier(tmp_path, browser):
    site = bulletin_site(tmp_path)
    add_user(site, 1, "JOHN DOE", "secret", 100)
    with web_board(site) as board:
        caller = web_dial(board, browser)
        second = BrowserCaller(browser, f"http://127.0.0.1:{board.port}/")
        second.wait_state("busy")
        assert bytes(second.data) == b"BUSY\r\n"
        assert second.status().startswith(f"BUSY: ws://127.0.0.1:{board.port}/call")
        d.log_on(caller, "john doe", "secret")
        caller.close()
        board.wait_runs(2)
    assert board.calls()[0][-1] == " ** Dropped Carrier **"
