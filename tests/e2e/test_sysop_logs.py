"""The sysop's log commands through the real board, reached with "+" from
the main menu: showing and deleting the activity log, the new-user log and
its reset, the callers-list reset, and the new log going on into the next
run. Their dialogues, and what an assistant sysop is refused, are tested
in-process (bbs/kernel/logs_test.cpp)."""

import re

from lib import dialogues as d
from lib.board import Board
from lib.site import make_site
from lib.users import add_user

SYSOP_SCREEN = "=== THE SYSOP MENU SCREEN ==="
EARLIER_ACTIVITY = b"01-01-2020 10:00:00 Logon EARLIER CALLER\r\n"
EARLIER_NEW_USERS = b"01-01-2020 10:00:05*EARLIER CALLER*555-000-1111\r\n"
EARLIER_CALLERS = (b"FIRSTLOG TODAY\r\n00:00:00\r\n00:00:00\r\n"
                   b"EARLIER CALLER\r\n10:00:00\r\n10:05:00\r\n")


def stamped(text):
    """A whole log file of one line with this event text."""
    return re.compile(rb"\d\d-\d\d-\d{4} \d\d:\d\d:\d\d" + re.escape(text) + rb"\r\n")


def site_with(tmp_path, level):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", level)
    (site / "SYSMENU.TXT").write_bytes(SYSOP_SCREEN.encode() + b"\r\n")
    (site / "ACTIVITY.LOG").write_bytes(EARLIER_ACTIVITY)
    (site / "NEWUSER.LOG").write_bytes(EARLIER_NEW_USERS)
    (site / "KORVOLOG.DAT").write_bytes(EARLIER_CALLERS)
    return site


def enter_sysop_menu(caller):
    d.log_on(caller, "the operator", "master")
    caller.key("+")
    caller.expect("Sysop Menu")
    caller.expect(SYSOP_SCREEN)
    caller.expect(d.SYSOP_PROMPT)


def sysop_key(caller, typed):
    return d.menu_key(caller, typed, prompt=d.SYSOP_PROMPT)


def test_the_master_sysop_shows_and_resets_the_logs(tmp_path):
    site = site_with(tmp_path, 6000)
    with Board(site) as board:
        caller = board.dial()
        enter_sysop_menu(caller)

        # The activity log, including the lines of this very call.
        caller.key("*")
        shown = caller.expect("Press any key to Continue.....")
        dump = shown[shown.index("Dumping Activity Log......."):shown.index("End of Activity Log Display")]
        for line in ("Logon EARLIER CALLER", " System Reset/Run", " Logon THE OPERATOR",
                     " Password Used ******", " Sysop ENTERED his Menu"):
            assert line in dump
        caller.key("x")
        assert SYSOP_SCREEN in caller.expect(d.SYSOP_PROMPT)

        shown = sysop_key(caller, "#")
        assert shown.startswith("Kill A/Log") and "Old Log Deleted, New Log Opened !" in shown
        assert stamped(b" Start of New Log").fullmatch(board.read("ACTIVITY.LOG"))
        caller.key("*")
        shown = caller.expect("End of Activity Log Display")
        assert " Start of New Log" in shown and "EARLIER CALLER" not in shown
        caller.answer("Press any key to Continue.....", "x", line=False)
        caller.expect(d.SYSOP_PROMPT)

        shown = sysop_key(caller, "n")
        assert "Displaying New User Log" in shown and "End of New User Log" in shown
        assert "*EARLIER CALLER*555-000-1111" in shown

        caller.key("z")
        caller.answer("Are You Sure (Y/N) ? ", "n", line=False)
        caller.expect("No \r")
        caller.expect(d.SYSOP_PROMPT)
        assert board.read("NEWUSER.LOG") == EARLIER_NEW_USERS
        caller.key("z")
        caller.answer("Are You Sure (Y/N) ? ", "y", line=False)
        caller.expect("Old User Log Deleted, New Log Started !")
        caller.expect(d.SYSOP_PROMPT)
        assert stamped(b" Start of New User Log").fullmatch(board.read("NEWUSER.LOG"))

        # The callers list: N keeps it, any other key but Y resets it
        # without a word, Y resets it with one.
        waiting = re.compile(rb"WAITING FIRSTCALL\r\n(\d\d:\d\d:\d\d)\r\n\1\r\n")
        caller.key("l")
        caller.answer("Are you sure (Y/N) ? ", "n", line=False)
        assert caller.expect(d.SYSOP_PROMPT).startswith("No\r")
        assert board.read("KORVOLOG.DAT") == EARLIER_CALLERS
        caller.key("l")
        caller.answer("Are you sure (Y/N) ? ", "x", line=False)
        shown = caller.expect(d.SYSOP_PROMPT)
        assert not shown.startswith(("Yes", "No"))
        assert waiting.fullmatch(board.read("KORVOLOG.DAT"))
        (site / "KORVOLOG.DAT").write_bytes(EARLIER_CALLERS)
        caller.key("l")
        caller.answer("Are you sure (Y/N) ? ", "y", line=False)
        assert caller.expect(d.SYSOP_PROMPT).startswith("Yes\r")
        assert waiting.fullmatch(board.read("KORVOLOG.DAT"))

        caller.key("g")
        caller.answer(d.LOGOFF_QUESTION, "n", line=False)
        caller.expect_closed()
        board.wait_runs(1)      # the first run the new log has seen
    # The new log goes on from its first line.
    assert board.events() == [" Start of New Log"] + [" Sysop Reset Daily Log"] * 3 + [
        " GoodBy/SignOff", " System Reset/Run"]
