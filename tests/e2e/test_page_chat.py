"""Paging the sysop and the chat, with the real board in a terminal and a
caller dialled in over telnet: a console key during the rings, both sides
typing, the lines that end a chat, F7, and F4 in the middle of a listing.
The unanswered page and the chat's rules are tested in-process too
(bbs/menus/chat_test.cpp)."""

import re

import pytest

from lib import dialogues as d
from lib.console import ConsoleBoard
from lib.site import make_site
from lib.users import add_user, read_user

LINE = "\r\r\n\r"
PAGE_PROMPT = "==(S)top==(N)onstop==(P)ause==(CR)/Cont=="


@pytest.fixture
def call(tmp_path):
    """A console board with JOE CALLER at its main-menu prompt."""
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    add_user(site, 2, "JOE CALLER", "pw", 100)
    (site / "KORVOLOG.DAT").write_bytes(b"".join(
        f"CALLER {n}\r\n10:00:00\r\n10:05:00\r\n".encode() for n in range(1, 31)))
    board = ConsoleBoard(site).start()
    try:
        board.wait_screen("Now Waiting for a Call")
        caller = board.dial()
        d.log_on(caller, "joe caller", "pw")
        yield board, caller
    finally:
        board.stop()


def chat_line(board, caller, text, console):
    """One line typed on one side, once the chat takes it; both sides see it."""
    board.wait_input()
    if console:
        board.type(text)
        board.keys("Enter")
    else:
        caller.line(text)
    caller.expect(text + "\r\n\r")
    board.wait_screen(text)


def test_a_console_key_starts_the_chat_and_only_bye_with_a_capital_ends_it(call):
    board, caller = call
    caller.key("p")
    caller.expect("...")             # the third ring
    board.type("x")
    caller.expect("Sysop ENTERING CHAT Mode...!\r\n")
    rings = caller.text().split("Reply  !\r\n" + LINE, 1)[1].split("Sysop ENTERING")[0]
    assert re.fullmatch(r"\.{3,19}", rings), rings
    board.wait_screen("Sysop ENTERING CHAT Mode...!")
    chat_line(board, caller, "hello from the caller", console=False)
    chat_line(board, caller, "hello from the sysop", console=True)
    for text in ("lower case bye. goes on", "BYE. neither"):
        chat_line(board, caller, text, console=False)
        assert not re.search(r"\]=> ", caller.quiet(0.5))
    caller.line("so Bye. now")
    shown = caller.expect(d.MENU_PROMPT)
    assert shown.startswith("so Bye. now\r\n\r")
    assert "Try Again" not in shown
    board.wait_screen("Menu:=[")
    assert board.events()[-2:] == [" User Paged Sysop", " Chat Finished"]


def test_f4_leaves_a_listing_for_chat_f7_ends_it_and_f4_works_again(call):
    board, caller = call
    caller.key("l")
    caller.expect(PAGE_PROMPT)       # today's callers wait after 23 entries
    board.keys("F4")
    caller.expect("Sysop ENTERING CHAT Mode...!\r\n")
    chat_line(board, caller, "what are you reading?", console=True)
    board.keys("F7")
    caller.expect("Bye.\r\n\r")
    shown = caller.expect(d.MENU_PROMPT)
    assert "CALLER 24" not in shown and "End Of List" not in shown
    # The hot key is armed again for the rest of the call.
    board.keys("F4")
    caller.expect("Sysop ENTERING CHAT Mode...!\r\n")
    chat_line(board, caller, "once more", console=False)
    board.keys("F7")
    caller.expect(d.MENU_PROMPT)
    d.log_off(caller)
    board.wait_runs(2)
    assert board.calls()[0][3:] == [" Read Daily User Log", " Chat Finished", " Chat Finished",
                                    " GoodBy/SignOff"]


def test_f4_in_the_middle_of_a_take_over_chats_with_the_caller(call):
    board, caller = call
    board.keys("F1")
    caller.expect("Please wait a moment....Sysop using system" + LINE)
    board.wait_prompt(d.SYSOP_PROMPT)
    # Left in the middle of a password that shows as stars.
    board.type("u")
    board.wait_prompt("User Name => ")
    board.type("the operator")
    board.keys("Enter")
    board.wait_prompt("(Q)uit => ")
    board.type("1")
    board.wait_prompt("New Password => ")
    board.keys("F4")
    caller.expect("Sysop ENTERING CHAT Mode...!\r\n")
    chat_line(board, caller, "plain to see", console=True)
    chat_line(board, caller, "and back", console=False)
    board.keys("F7")
    caller.expect(d.MENU_PROMPT)
    # The call is the caller's again.
    caller.key("y")
    assert "Security Level : 100" + LINE in caller.expect(d.ANY_KEY)
    caller.key("x")
    caller.expect(d.MENU_PROMPT)
    d.log_off(caller)
    board.wait_runs(2)
    assert read_user(board.site, 1)["level"] == 6000
    assert read_user(board.site, 2)["name"].rstrip() == b"JOE CALLER"
