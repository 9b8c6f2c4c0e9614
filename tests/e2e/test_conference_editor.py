"""The sysop's conference editor through the real board: the adds it
refuses and the one it makes, with KORVOCON.DAT checked byte by byte and
the new count in KORVOCFG.DAT after the call. The rules of delete and edit
are tested in-process (bbs/messages/conference_editor_test.cpp)."""

from lib import dialogues as d
from lib.board import Board
from lib.site import config_lines, make_site
from lib.users import add_user

LINE = "\r\r\n\r"
CONFERENCES = (("General", 10), ("Second", 20), ("Third", 30))
ORIGINAL = b"General\r\n 10 \r\nSecond\r\n 20 \r\nThird\r\n 30 \r\n"
EDITOR = "Conference #, (A)dd, (D)elete, (L=List) <CR>/Quit => "


def site_with(tmp_path):
    site = make_site(tmp_path / "site", conferences=CONFERENCES, max_lines=4, max_msgs=10)
    add_user(site, 1, "THE OPERATOR", "pw", 6000)
    return site


def sysop_menu(board):
    caller = board.dial()
    d.log_on(caller, "the operator", "pw")
    caller.key("+")
    caller.expect(d.SYSOP_PROMPT)
    return caller


def listed(caller):
    """The conferences the editor's L lists."""
    caller.key("c")
    caller.answer(EDITOR, "l")
    shown = caller.expect(EDITOR)
    caller.line("")
    caller.expect(d.SYSOP_PROMPT)
    return [line for line in shown.split(LINE) if " -- " in line]


def add(caller, name, level, confirm="y"):
    caller.key("c")
    caller.answer(EDITOR, "a")
    caller.answer("Conference Name ==> ", name)
    if name:
        caller.answer("Security Level => ", level)
        if 1 <= int(level) <= 5000:
            caller.answer("Is the above Info correct (Y/N) ? ", confirm, line=False)
    return caller.expect(d.SYSOP_PROMPT)


def test_add_appends_the_conference_and_lists_it_at_once(tmp_path):
    site = site_with(tmp_path)
    with Board(site) as board:
        caller = sysop_menu(board)
        for name, level, confirm in [("", "", ""), ("Too High", "5001", ""), ("Too Low", "0", ""),
                                     ("Not Wanted", "40", "n")]:
            shown = add(caller, name, level, confirm)
            assert ("No" + LINE in shown) == (confirm == "n")
            assert board.read("KORVOCON.DAT") == ORIGINAL
        shown = add(caller, "Fourth Room", "40")
        assert shown.startswith("Yes" + LINE)
        assert board.read("KORVOCON.DAT") == ORIGINAL + b"Fourth Room\r\n 40 \r\n"
        assert listed(caller) == [" 1 -- General", " 2 -- Second", " 3 -- Third", " 4 -- Fourth Room"]
        d.menu_key(caller, "r")
        d.log_off(caller)
        board.wait_runs(2)
    # The new count reaches the configuration with the end of the call.
    assert config_lines(site)[0] == b" 4 "
    assert board.calls()[0].count(" Sysop Edit Conferences") == 6
