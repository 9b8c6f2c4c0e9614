"""The main menu through the real board: the time limit of a call, on a
moving clock. The commands refused below their levels, expert mode, the
log-off question and the message and file commands coming back to the menu
are tested in-process (bbs/menus/main_menu_test.cpp)."""

import re

import pytest

from lib import dialogues as d
from lib.board import Board, seconds_until
from lib.site import make_site
from lib.users import add_user, read_user

MENU_SCREEN = "=== THE MAIN MENU SCREEN ==="
PROMPT_LINE = re.compile("\u2502" r"\d\d:\d\d:\d\d" "\u2502" + re.escape(d.MENU_PROMPT) + r"$")


def site_with(tmp_path, level, **sizes):
    site = make_site(tmp_path / "site", **sizes)
    add_user(site, 1, "JOHN DOE", "secret", level)
    (site / "MENU.TXT").write_bytes(MENU_SCREEN.encode() + b"\r\n")
    (site / "JOKES.TXT").write_bytes(b"THE ONLY JOKE\r\n")
    return site


def key(caller, typed):
    """What a key at the menu prompt brings, up to the next prompt, with
    the prompt line itself cut off."""
    shown = d.menu_key(caller, typed)
    assert PROMPT_LINE.search(shown), shown
    return PROMPT_LINE.sub("", shown)


@pytest.mark.parametrize("max_time", [30, 0])
def test_the_time_limit_warns_at_four_minutes_and_ends_the_call_at_none(tmp_path, max_time):
    site = site_with(tmp_path, 100, max_time=max_time)
    # The clock starts at 10:00 so that no step of the call passes midnight.
    with Board(site, faketime=seconds_until(10, 0, 0), movable_clock=True) as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        assert "remaining" not in caller.text()
        board.move_clock(20 * 60)
        assert "remaining" not in key(caller, "c")
        board.move_clock(6 * 60)
        if max_time == 0:
            # No limit: neither a warning nor an end, however long the call.
            board.move_clock(600 * 60)
            shown = key(caller, "c")
            assert "remaining" not in shown and "used up" not in shown
            caller.close()
            board.wait_runs(2)
            return
        shown = key(caller, "c")
        assert "You have 4 minutes remaining.\r\n\r" in shown
        # The warning comes after the menu screen and the joke, before the prompt.
        assert shown.index(MENU_SCREEN) < shown.index("THE ONLY JOKE") < shown.index("You have")
        board.move_clock(4 * 60)
        caller.key("c")
        caller.expect("Sorry, You have used up all of your time")
        caller.expect("Good-Bye an 73's : JOHN DOE")
        caller.expect_closed()
        board.wait_runs(2)
    assert board.calls()[0][-1] == " GoodBy/SignOff"
    assert read_user(site, 1)["time"].startswith(b"10:3")
