"""The sysop's conference editor through the real board: add, delete, edit
with save or quit, and the numbers it refuses. KORVOCON.DAT, KORVOCFG.DAT
and the message headers are checked byte by byte."""

from lib import dialogues as d
from lib.board import Board
from lib.messages import MARKED, PRIVATE, Message, put_messages, with_conference
from lib.site import config_lines, make_site
from lib.users import add_user

LINE = "\r\r\n\r"
CONFERENCES = (("General", 10), ("Second", 20), ("Third", 30))
ORIGINAL = b"General\r\n 10 \r\nSecond\r\n 20 \r\nThird\r\n 30 \r\n"
EDITOR = "Conference #, (A)dd, (D)elete, (L=List) <CR>/Quit => "
EDIT = "Line number, (S)ave, (Q)uit => "


def site_with(tmp_path, messages=()):
    site = make_site(tmp_path / "site", conferences=CONFERENCES, max_lines=4, max_msgs=10)
    add_user(site, 1, "THE OPERATOR", "pw", 6000)
    put_messages(site, list(messages), max_lines=4)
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


def test_delete_keeps_the_numbers_names_it_empty_and_marks_its_messages(tmp_path):
    site = site_with(tmp_path, [
        Message("ANN", "ALL", 2, "In two"), Message("ANN", "ALL", 1, "In one"),
        Message("ANN", "ALL", 2, "In two again"), Message("ANN", "BOB", PRIVATE, "Private"),
        Message("ANN", "ALL", 3, "In three"),
    ])
    headers = (site / "KORVOMSG.HDR").read_bytes()
    with Board(site) as board:
        caller = sysop_menu(board)
        for answer in ("n", "y"):
            caller.key("c")
            caller.answer(EDITOR, "d")
            caller.answer("Conference Number to delete (L=List) => ", "l")
            assert " 2 -- Second" + LINE in caller.expect("Conference Number to delete (L=List) => ")
            caller.line("2")
            shown = caller.expect("Do you wish to delete this Conference (Y/N) ? ")
            assert shown == "2\r\n\r" + LINE.join([
                "Cagegory Name : Second", "\aWarning!!!\a",
                "If you delete this Conference, all of the messages under this Conference at the",
                "present time will be deleted.", "Do you wish to delete this Conference (Y/N) ? "])
            caller.key(answer)
            shown = caller.expect(d.SYSOP_PROMPT)
            if answer == "n":
                assert shown.startswith("No" + LINE)
                assert board.read("KORVOCON.DAT") == ORIGINAL
                assert board.read("KORVOMSG.HDR") == headers
        assert shown.startswith("Yes" + LINE + "Please wait..." + LINE)
        assert board.read("KORVOCON.DAT") == b"General\r\n 10 \r\nEMPTY\r\n 5000 \r\nThird\r\n 30 \r\n"
        assert board.read("KORVOMSG.HDR") == with_conference(with_conference(headers, 1, MARKED), 3, MARKED)
        assert listed(caller) == [" 1 -- General", " 2 -- EMPTY", " 3 -- Third"]
        # A number outside 1 to NCONF deletes nothing.
        for number in ("0", "4"):
            caller.key("c")
            caller.answer(EDITOR, "d")
            caller.answer("Conference Number to delete (L=List) => ", number)
            assert "Cagegory" not in caller.expect(d.SYSOP_PROMPT)
        d.menu_key(caller, "r")
        caller.key("r")
        caller.answer("Select (G)lobal/(S)elective Search, <CR>=Quit => ", "g", line=False)
        caller.answer("Begin Reading Mssg # (or <CR>/Exit) => ", "1")
        assert "Conference : Mail Received & Marked for Deletion" + LINE in caller.expect(
            "Enter Your Choice => ")
        caller.close()
    assert board.read("KORVOCON.DAT") == b"General\r\n 10 \r\nEMPTY\r\n 5000 \r\nThird\r\n 30 \r\n"


def test_an_edit_quit_lasts_for_the_call_and_save_writes_the_list(tmp_path):
    site = site_with(tmp_path)
    with Board(site) as board:
        caller = sysop_menu(board)
        for number in ("0", "4"):
            caller.key("c")
            caller.answer(EDITOR, number)
            assert "Conference Name" not in caller.expect(d.SYSOP_PROMPT)
        caller.key("c")
        caller.answer(EDITOR, "1")
        assert caller.expect(EDIT) == "1\r\n\r" + LINE.join([
            " ", "(1) Conference Name  : General", "(2) Security Level   : 10", " ", EDIT])
        caller.line("1")
        caller.answer("New Name           : ", "")     # an empty name changes nothing
        caller.answer(EDIT, "1")
        caller.answer("New Name           : ", "Renamed Room")
        caller.expect("(1) Conference Name  : Renamed Room" + LINE)
        caller.expect(EDIT)
        for level in ("5001", "0", "x"):
            caller.line("2")
            caller.answer("New Security Level : ", level)
            assert "(1) Conference Name" not in caller.expect(EDIT)
        caller.line("2")
        caller.answer("New Security Level : ", "5000")
        caller.expect("(2) Security Level   : 5000" + LINE)
        caller.answer(EDIT, "q")
        caller.expect(d.SYSOP_PROMPT)
        assert board.read("KORVOCON.DAT") == ORIGINAL
        assert listed(caller) == [" 1 -- Renamed Room", " 2 -- Second", " 3 -- Third"]
        d.menu_key(caller, "r")
        d.log_off(caller)
        board.wait_runs(2)

        # Without a save the next call has the old name again; a save
        # writes the list.
        caller = sysop_menu(board)
        assert listed(caller) == [" 1 -- General", " 2 -- Second", " 3 -- Third"]
        caller.key("c")
        caller.answer(EDITOR, "3")
        caller.answer(EDIT, "1")
        caller.answer("New Name           : ", "Third Room")
        caller.answer(EDIT, "s")
        caller.expect(d.SYSOP_PROMPT)
        assert board.read("KORVOCON.DAT") == ORIGINAL.replace(b"Third\r\n", b"Third Room\r\n")
        assert listed(caller) == [" 1 -- General", " 2 -- Second", " 3 -- Third Room"]
        caller.close()
