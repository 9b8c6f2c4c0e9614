"""The message reader, the new-mail command and the scan through the real
board: the selective choice of conferences, new mail from the caller's
reference, the scan's marks and private mail, and its page pause. Who sees
private mail and its received mark, again, kill, the menu's delete, a reply
and the way the reading goes on after them are tested in-process
(bbs/messages/reading_test.cpp)."""

import re

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.messages import MARKED, PRIVATE, Message, put_messages
from lib.site import make_site
from lib.users import add_user, read_user

CONFERENCES = (("General", 10), ("Inner Circle", 6000))
SELECT = "Select (G)lobal/(S)elective Search, <CR>=Quit => "
READ_START = "Begin Reading Mssg # (or <CR>/Exit) => "
CHOICE = "Enter Your Choice => "
PRIVATE_END = "Sorry, Private Mail\r\n\r\r\n\r \r\r\n\r" + SELECT
PAGE_PROMPT = "==(S)top==(N)onstop==(P)ause==(CR)/Cont=="
SCAN_START = "Start Scan at Mssg # (or <CR>/Exit) => "

USERS = {  # name: (record, level)
    "SYSOP": (1, 6000), "ANN ADAMS": (2, 20), "BOB BROWN": (3, 20),
    "CARL CHIEF": (4, 5000), "DAN DOE": (5, 20),
}


def site_with(tmp_path, messages, users=USERS, max_msgs=20, refs=None):
    site = make_site(tmp_path / "site", conferences=CONFERENCES, max_lines=5, max_msgs=max_msgs)
    for name, (record, level) in users.items():
        add_user(site, record, name, "pw", level, ref=(refs or {}).get(name, 1))
    put_messages(site, messages, max_lines=5)
    return site


def read_from(caller, number, selection="g"):
    """R at the menu: the selection question, then the start number; returns
    what came up to the first choice prompt."""
    caller.key("r")
    caller.answer(SELECT, selection, line=False)
    caller.answer(READ_START, str(number))
    return caller.expect(CHOICE)


def choose(caller, key, until=CHOICE):
    caller.key(key)
    return caller.expect(until)


def shown_numbers(text):
    """The numbers of the messages displayed in a stretch of the call."""
    return [int(n) for n in re.findall(r"\rMsg Number : ?(\d+)\r", text)]


def leave(board, caller):
    d.log_off(caller)
    board.wait_runs(board.runs() + 1)


def test_a_selective_choice_keeps_private_mail_once_chosen(tmp_path):
    site = site_with(tmp_path, [
        Message("DAN DOE", "BOB BROWN", PRIVATE, "Dan to Bob"),
        Message("BOB BROWN", "ALL", 2, "Inner talk"),
        Message("BOB BROWN", "ALL", 1, "General talk"),
    ])
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "dan doe")
        caller.key("r")
        caller.answer(SELECT, "s", line=False)
        caller.expect("Selective Search Requested\r\r\n\rEnter Conference's to Scan")
        ask = "First/Next/<CR> to Begin (L=List) => "
        caller.answer(ask, "l")
        listing = caller.expect(ask)
        assert " 1 -- General\r" in listing and "Inner Circle" not in listing
        for refused in ("2", "9", "-1"):
            caller.line(refused)
            caller.expect("Sorry...No such Conference, try Again !\r\r\n\rEnter Conference's to Scan")
            caller.expect(ask)
        caller.line("1")
        caller.expect("General\r")
        caller.answer(ask, "")
        caller.answer(READ_START, "1")
        assert shown_numbers(caller.expect(CHOICE)) == [3]
        choose(caller, "n", PRIVATE_END)

        # Private mail chosen by 0; a later choice without 0 still has it.
        for choice, numbers in (("0", [1]), ("1", [1, 3])):
            caller.key("s")
            caller.answer(ask, choice)
            caller.answer(ask, "")
            caller.answer(READ_START, "1")
            seen = shown_numbers(caller.expect(CHOICE))
            for _ in numbers[1:]:
                seen += shown_numbers(choose(caller, "n"))
            choose(caller, "n", PRIVATE_END)
            assert seen == numbers, choice
        caller.key("\r")
        caller.expect(d.MENU_PROMPT)
        leave(board, caller)


@pytest.mark.parametrize("ref, first", [(9, None), (2, 2), (1, 1)])
def test_new_mail_starts_at_the_first_serial_from_the_reference(tmp_path, ref, first):
    site = site_with(tmp_path, [
        Message("BOB BROWN", "ALL", 1, "One"),
        Message("BOB BROWN", "ALL", 1, "Two"),
        Message("BOB BROWN", "ALL", 1, "Three", serial=8),
    ], refs={"DAN DOE": ref})
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "dan doe")
        caller.key("n")
        caller.answer(SELECT, "g", line=False)
        if first is None:
            shown = caller.expect(d.MENU_PROMPT)
            assert ("<< Global Message Search Selected >>\r\r\n\r \r\r\n\r"
                    "<<======== No NEW Messages =======>>\r\r\n\r \r\r\n\r") in shown
        else:
            shown = caller.expect(CHOICE)
            assert "(S)top, (P)ause, or (N)ext\r\n" in shown and shown_numbers(shown) == [first]
            choose(caller, "s", d.MENU_PROMPT)
        leave(board, caller)
    assert board.calls()[0].count(" User Checked NEW Mssg") == 1
    assert read_user(site, 5)["ref"] == 9          # the good-bye's new-mail mark


def scan(caller, start=1):
    """S at the menu from `start`; returns the listing up to its end."""
    caller.key("s")
    caller.answer(SCAN_START, str(start))
    caller.expect("(S)top, (N)onstop, or (P)ause Keys active !\r\n")
    return caller.expect(d.ANY_KEY)


def listed(text):
    """The message numbers a stretch of a scan listed."""
    return [int(n) for n in re.findall(r"\rMessage Number  : ?(\d+)\r", text)]


@pytest.mark.parametrize("level, slots", [(4990, [1, 2, 3, 4]), (4989, [3, 4])])
def test_the_scan_shows_marked_and_private_mail_from_level_4990(tmp_path, level, slots):
    site = site_with(tmp_path, [
        Message("ANN ADAMS", "BOB BROWN", PRIVATE, "Private one"),
        Message("ANN ADAMS", "ALL", MARKED, "Marked one"),
        Message("ANN ADAMS", "ALL", 1, "Public one"),
        Message("ANN ADAMS", "VIC VIEWER", PRIVATE, "To the viewer"),
    ], users={"SYSOP": (1, 6000), "VIC VIEWER": (2, level)})
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "vic viewer", mail="n")
        shown = scan(caller)
        assert listed(shown) == slots
        block = (" " * 42 + "\r\r\n\rMessage Number  : {}\r\r\n\rConference Area : {}\r\r\n\r"
                 "Subject Matter  : {:<30}\r\r\n\r")
        assert block.format(3, "General", "Public one") in shown
        assert block.format(4, "Private Mail", "To the viewer") in shown
        if level == 4990:
            assert block.format(2, "Received & Marked for Deletion", "Marked one") in shown
            assert block.format(1, "Private Mail", "Private one") in shown
        assert shown.endswith(" \r\n\r\r\n\r" + d.ANY_KEY)
        caller.key("x")
        caller.expect(d.MENU_PROMPT)

        # Outside 1 to the highest message the scan asks again.
        caller.key("s")
        caller.answer(SCAN_START, "5")
        assert caller.expect(SCAN_START).endswith(
            "No such message number !\r\n\r\r\n\rMessages start at #1 and end at # 4\r\r\n\r"
            + SCAN_START)
        caller.line("")
        caller.expect(d.MENU_PROMPT)
        leave(board, caller)


def test_thirteen_listed_messages_pause_after_the_sixth_and_the_twelfth(tmp_path):
    messages = [Message("BOB BROWN", "ALL", 1, f"Subject {slot}") for slot in range(1, 15)]
    messages[3] = Message("BOB BROWN", "ANN ADAMS", PRIVATE, "Not listed")
    site = site_with(tmp_path, messages)
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "dan doe")
        caller.key("s")
        caller.answer(SCAN_START, "1")
        first = caller.expect(PAGE_PROMPT)
        assert listed(first) == [1, 2, 3, 5, 6, 7]
        assert first.endswith("Subject Matter  : " + "Subject 7".ljust(30) + "\r\r\n" + PAGE_PROMPT)
        assert "Message Number  : 8" not in caller.quiet(1.0)
        caller.key("\r")
        second = caller.expect(PAGE_PROMPT)
        assert listed(second) == [8, 9, 10, 11, 12, 13]
        caller.key("\r")
        rest = caller.expect(d.ANY_KEY)
        assert listed(rest) == [14] and PAGE_PROMPT not in rest
        caller.key("x")
        caller.expect(d.MENU_PROMPT)

        # N at the first pause lists the rest without pausing; S stops.
        caller.key("s")
        caller.answer(SCAN_START, "1")
        caller.expect(PAGE_PROMPT)
        caller.key("n")
        rest = caller.expect(d.ANY_KEY)
        assert listed(rest) == [8, 9, 10, 11, 12, 13, 14] and PAGE_PROMPT not in rest
        caller.key("x")
        caller.expect(d.MENU_PROMPT)
        caller.key("s")
        caller.answer(SCAN_START, "1")
        caller.expect(PAGE_PROMPT)
        caller.key("s")
        assert listed(caller.expect(d.MENU_PROMPT)) == []
        leave(board, caller)
