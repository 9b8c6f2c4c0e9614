"""The sysop's console in a terminal: the waiting screen, Esc and "+", the
status line, and F4 into chat with F7 out of it."""

import os
import re
import signal

from lib.board import Board
from lib.console import ConsoleBoard
from lib.dialogues import ANY_KEY
from lib.site import make_site
from lib.users import add_user

BAR = "\u2502"


def test_waiting_screen_and_plus_ends_the_program(tmp_path):
    site = make_site(tmp_path / "site")
    board = ConsoleBoard(site).start()
    try:
        screen = board.wait_screen("Now Waiting for a Call")
        rows = board.screen()
        assert rows[0].rstrip() == "K O R V O    B U L L E T I N    B O A R D"
        assert rows[2].rstrip() == "Esc/Local Logon; [+]/Exit................"
        assert rows[4].rstrip() == "Last Call :00:00:00 Logon :FIRSTLOG TODAY"
        assert "Now Waiting for a Call..................." in screen
        board.type("+")
        assert board.wait_ended() == 0
    finally:
        board.stop()
    assert board.events() == [" System Reset/Run", " Local-System Down"]


def test_local_logon_shows_the_session_and_the_status_line(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 2, "JOHN DOE", "secret", 100)
    board = ConsoleBoard(site).start()
    try:
        board.local_logon("john doe", "secret")
        seen = board.wait_prompt(ANY_KEY)
        board.type("x")
        board.wait_screen("You are Caller Number")
        status = board.row(25)
        assert re.match(r"Sec = 100  \u2502  Log on : \d\d:\d\d:\d\d  \u2502  JOHN DOE", status), status
        assert status[59:] .startswith(BAR + " CHAT Mode Enabled")
        # The password never showed on the local screen.
        assert "SECRET" not in "\n".join(board.screen()).upper()
        for _ in range(2):   # the statistics and today's news
            seen = board.wait_prompt(ANY_KEY, after=seen)
            board.type("x")
        board.wait_prompt("What is your request? --->")
        board.keys("Enter")
        board.wait_screen("Total Received & Marked Delete :")   # the mail statistics
        board.wait_prompt(ANY_KEY)
        board.type("x")
        board.wait_screen("]=>")
        board.keys("F10")    # ends the call at once: a restart
        board.wait_runs(2)
    finally:
        board.stop()
    assert " Local-Sysop Logon" in board.events()
    assert " ANSWER/CONNECT 2400" not in board.events()


def test_f4_opens_chat_and_f7_ends_it(tmp_path):
    site = make_site(tmp_path / "site")
    board = ConsoleBoard(site).start()
    try:
        board.wait_screen("Now Waiting for a Call")
        board.keys("F4")
        board.wait_screen("Sysop ENTERING CHAT Mode...!")
        board.wait_input()
        board.type("hello there")
        board.keys("Enter")
        board.wait_screen("hello there")
        board.keys("F7")
        board.wait_screen("]=> ")
    finally:
        board.stop()
    assert " Chat Finished" in board.events()


WAITING_ROWS = {1: "K O R V O    B U L L E T I N    B O A R D",
                3: "Esc/Local Logon; [+]/Exit................",
                7: "Now Waiting for a Call..................."}


def test_the_error_output_on_the_terminal_leaves_the_screen_whole(tmp_path):
    """Started by hand, the board's error output is the console's terminal:
    what it says while the screen is up (the check after a killed run, a
    connection let through) never shows in the screen, and is there in the
    terminal once the board has ended."""
    site = make_site(tmp_path / "site")
    killed = Board(site).start()
    os.killpg(killed.process.pid, signal.SIGKILL)
    killed.process.wait(5)
    board = ConsoleBoard(site, terminal_errors=True).start()
    try:
        board.wait_screen("Now Waiting for a Call")
        rows = board.screen()
        for number in range(1, 25):
            if number != 5:     # the last call's time and name
                assert rows[number - 1].rstrip() == WAITING_ROWS.get(number, ""), rows
        caller = board.dial(source="127.0.0.2")
        caller.expect("Use ANSI Color ? ")
        board.wait_screen("Use ANSI Color ?")
        assert "bbs" not in "\n".join(board.screen()), board.screen()
        caller.close()
        board.wait_runs(3)
        board.wait_screen("Now Waiting for a Call")
        board.type("+")
        assert board.wait_ended() == 0
        shown = "\n".join(board.screen())
        assert "bbs: no clean end of the last run" in shown, shown
        assert "bbs: connection from 127.0.0.2" in shown, shown
    finally:
        board.stop()
