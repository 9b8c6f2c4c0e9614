"""The sysop menu through the real board: the console operator's F1
take-over of a remote call. Its switches, "Repeat" and the menu screen, the
unlisted "O", the empty reply and "?" and the way back with "R" are tested
in-process (bbs/menus/sysop_menu_test.cpp), and so are today's callers
with their pages and the entry a reset leaves
(bbs/menus/todays_callers_test.cpp)."""

from lib import dialogues as d
from lib.console import ConsoleBoard
from lib.site import make_site
from lib.users import add_user, read_user

LINE = "\r\r\n\r"        # how a shown line ends on the caller's side


def test_f1_takes_a_remote_call_over_until_r(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    add_user(site, 2, "JOE CALLER", "pw", 100)
    add_user(site, 3, "ANN OTHER", "old", 100)
    board = ConsoleBoard(site).start()
    try:
        board.wait_screen("Now Waiting for a Call")
        caller = board.dial()
        d.log_on(caller, "joe caller", "pw")
        taken = caller.mark
        board.wait_prompt(d.MENU_PROMPT)
        board.keys("F1")
        caller.expect("Please wait a moment....Sysop using system" + LINE)
        board.wait_prompt(d.SYSOP_PROMPT)
        # Paging off: the status line says so at once.
        board.type("p")
        board.wait_screen("Page Disabled")
        assert board.row(25)[59:].rstrip() == "\u2502 CHAT Mode Disabled"
        # The console operator may edit users whatever the caller's level;
        # what he types as a password shows as stars.
        board.wait_prompt(d.SYSOP_PROMPT)
        board.type("u")
        board.wait_prompt("User Name => ")
        board.type("ann other")
        board.keys("Enter")
        fields = board.wait_prompt("(Q)uit => ")
        board.type("1")
        board.wait_prompt("New Password => ")
        board.type("fresh")
        board.wait_screen("New Password => *****")
        board.keys("Enter")
        board.wait_prompt("(Q)uit => ", after=fields)
        board.type("s")
        board.wait_screen("Save")
        board.wait_prompt(d.SYSOP_PROMPT)
        board.type("v")
        board.wait_screen(d.ANY_KEY, below="KORVOUSR.HDR")
        board.type("x")
        board.wait_screen("Repeat")
        board.wait_prompt(d.SYSOP_PROMPT)
        assert "FRESH" not in "\n".join(board.screen())
        # Until "R" the caller gets nothing at all.
        assert caller.quiet(1) == ""
        board.type("r")
        caller.expect(d.MENU_PROMPT)
        assert caller.text(taken).startswith("Please wait a moment....Sysop using system" + LINE)
        assert "S-Menu" not in caller.text(taken) and "ANN OTHER" not in caller.text(taken)
        caller.key("p")
        assert "SORRY, Sysop Not Available today.........." in caller.expect(d.MENU_PROMPT)
        # "G" in a take-over gives the call back too: an aborted log-off
        # leaves the caller at his menu. The status line that the log-off
        # redraws shows him, not the user just edited, with paging off.
        board.keys("F1")
        caller.expect("Please wait a moment....Sysop using system" + LINE)
        board.wait_prompt(d.SYSOP_PROMPT)
        board.type("g")
        caller.expect(d.LOGOFF_QUESTION)
        status = board.row(25)
        assert status.startswith("Sec = 100  \u2502") and "JOE CALLER" in status
        assert status[59:].rstrip() == "\u2502 CHAT Mode Disabled"
        board.type("a")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)
    finally:
        board.stop()
    assert read_user(site, 3)["password"] == b"FRESH     "
    assert read_user(site, 2)["name"].rstrip() == b"JOE CALLER" and read_user(site, 2)["level"] == 100
    assert " Sysop Edited User ANN OTHER" in [e.rstrip() for e in board.calls()[0]]
