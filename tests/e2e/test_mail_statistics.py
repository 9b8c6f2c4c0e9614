"""The mail statistics through the real board: the counts of a base that
holds public, private, marked and own messages, the highest message number
of a full base, the offer to read the mail waiting and the mail-only
reading it starts, and the way there from the bulletin department at logon."""

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.messages import MARKED, PRIVATE, Message, put_messages, read_header, with_conference
from lib.site import config_lines, make_site
from lib.users import add_user, read_user

MAIL_QUESTION = "Read Your Mail Now (Y/N) ? \a"
RULE = "=" * 36
LINE = "\r\r\n\r"   # what follows every line the board shows

# Slot order is serial order: serials 1 to 7. The caller is XAVIER X.
BASE = [
    Message("XAVIER X", "ALL", 1, "Mine, public"),
    Message("ANN ADAMS", "XAVIER X", PRIVATE, "To Xavier, private", ["Private to you."]),
    Message("ANN ADAMS", "XAVIER X", MARKED, "To Xavier, already read"),
    Message("BOB BROWN", "ALL", 2, "In the inner circle"),
    Message("ANN ADAMS", "BOB BROWN", PRIVATE, "Not for Xavier"),
    Message("XAVIER X", "BOB BROWN", PRIVATE, "Mine, private"),
    Message("BOB BROWN", "XAVIER X", 1, "To Xavier, public", ["Public to you."]),
]


def site_with(tmp_path, messages, level=20, ref=4, max_msgs=20):
    site = make_site(tmp_path / "site", conferences=(("General", 10), ("Inner Circle", 6000)),
                     max_lines=3, max_msgs=max_msgs)
    add_user(site, 1, "SYSOP", "pw", 6000)
    add_user(site, 2, "XAVIER X", "pw", level, ref=ref)
    put_messages(site, messages, max_lines=3)
    return site


def statistics(high, to_you, by_you, new, public, private, marked):
    """The lines of the statistics, from "Please wait ..." to the key prompt."""
    lines = [f"Please wait ...\r\n", f"Messages start at #1 and end at # {high}\r\n", RULE,
             f"Mail Waiting, Addressed to You : {to_you}", f"Number of Messages Left by You : {by_you}",
             f"New Messages Since Last Logon  : {new}", f"Public Messages Posted are     : {public}",
             f"Private Messages Posted are    : {private}", f"Total Received & Marked Delete : {marked}",
             RULE + "\r\n"]
    return "".join(line + LINE for line in lines) + d.ANY_KEY


def to_statistics(board):
    """A call of XAVIER X up to the bulletin department's prompt."""
    caller = board.dial()
    d.sign_on(caller)
    d.give_name(caller, "xavier x")
    d.give_password(caller, "pw")
    d.through_welcome(caller)
    caller.expect(d.BULLETIN_PROMPT)
    return caller


# Private mail counts for the caller only where he may see it: from level
# 4990 "Not for Xavier" (serial 5, at or above his reference 4) is new too.
@pytest.mark.parametrize("level, new", [(20, 3), (4990, 4)])
def test_every_count_of_a_mixed_base(tmp_path, level, new):
    site = site_with(tmp_path, BASE, level=level)
    with Board(site) as board:
        caller = to_statistics(board)
        # Enter at logon goes straight to the statistics.
        caller.line("")
        expected = statistics(7, to_you=2, by_you=2, new=new, public=3, private=3, marked=1)
        assert caller.expect(d.ANY_KEY) == "\r\n\r \r\r\n\r" + expected
        caller.key("x")
        assert caller.expect(MAIL_QUESTION) == "\r\n\r\r\n\r" + MAIL_QUESTION
        caller.key("n")
        assert caller.expect(d.MENU_PROMPT).startswith("No" + LINE + " " + LINE)

        # M at the menu counts again, the same; the files are untouched.
        caller.key("m")
        assert caller.expect(d.ANY_KEY).endswith(expected)
        caller.key("x")
        caller.answer(MAIL_QUESTION, "n", line=False)
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)
    assert board.calls()[0].count(" User Read Mssg Stats") == 1
    assert " Read New Mail" not in board.calls()[0]


def test_reading_the_mail_waiting_marks_it_and_leaves_none_waiting(tmp_path):
    site = site_with(tmp_path, BASE)
    original = (site / "KORVOMSG.HDR").read_bytes()
    with Board(site) as board:
        caller = to_statistics(board)
        caller.line("")
        caller.answer(d.ANY_KEY, "x", line=False)
        caller.answer(MAIL_QUESTION, "y", line=False)
        shown = caller.expect("Enter Your Choice => ")
        assert shown.startswith("Yes\r\n" + LINE + "(S)top, (P)ause, or (N)ext\r\n")
        assert "Msg Number : 2\r" in shown and "Private to you." in shown
        caller.key("n")
        shown = caller.expect("Enter Your Choice => ")
        # Only the mail addressed to him: the marked message 3 and the
        # others' messages 4 to 6 are passed over.
        assert shown.startswith("Next message" + LINE) and "Msg Number : 7\r" in shown
        assert "Msg Number : " not in shown.replace("Msg Number : 7", "")
        caller.key("n")
        # The mail-only walk goes on to the last slot.
        assert "Next message" + LINE + " " + LINE + "End of Messages" + LINE in caller.expect(
            d.MENU_PROMPT)

        caller.key("m")
        assert caller.expect(d.ANY_KEY).endswith(
            statistics(7, to_you=0, by_you=2, new=2, public=2, private=2, marked=3))
        caller.key("x")
        assert MAIL_QUESTION not in caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)
    assert (site / "KORVOMSG.HDR").read_bytes() == with_conference(
        with_conference(original, 2, MARKED), 7, MARKED)
    assert board.calls()[0].count(" Read New Mail") == 1


def test_a_full_base_ends_at_its_last_slot(tmp_path):
    site = site_with(tmp_path, [Message("BOB BROWN", "ALL", 1, f"Number {n}") for n in range(1, 11)],
                     max_msgs=10, ref=11)
    with Board(site) as board:
        caller = to_statistics(board)
        caller.line("")
        assert caller.expect(d.ANY_KEY).endswith(
            statistics(10, to_you=0, by_you=0, new=0, public=10, private=0, marked=0))
        caller.key("x")
        shown = caller.expect(d.MENU_PROMPT)
        assert shown.startswith("\r\n\r\r\n\r \r\r\n\r") and MAIL_QUESTION not in shown

        # The scan takes every number up to the last slot; past it, it ends
        # without waiting for a key.
        caller.key("s")
        caller.answer("Start Scan at Mssg # (or <CR>/Exit) => ", "11")
        caller.answer("Start Scan at Mssg # (or <CR>/Exit) => ", "10")
        shown = caller.expect(d.MENU_PROMPT)
        assert "Message Number  : 10\r" in shown and "Subject Matter  : Number 10" in shown
        assert d.ANY_KEY not in shown
        # So does the reader, after the last slot.
        caller.key("r")
        caller.answer("<CR>=Quit => ", "g", line=False)
        caller.answer("Begin Reading Mssg # (or <CR>/Exit) => ", "10")
        caller.answer("Enter Your Choice => ", "n", line=False)
        assert caller.expect(d.MENU_PROMPT).startswith("Next message" + LINE + " " + LINE
                                                       + "End of Messages" + LINE)
        d.log_off(caller)
        board.wait_runs(2)


def test_the_typical_call_reads_the_mail_waiting_and_replies(tmp_path):
    site = make_site(tmp_path / "site", max_lines=3, max_msgs=20)
    add_user(site, 1, "SYSOP", "pw", 6000)
    add_user(site, 2, "ANN ADAMS", "pw", 20)
    add_user(site, 3, "BOB BROWN", "pw", 20)
    put_messages(site, [Message("BOB BROWN", "ANN ADAMS", PRIVATE, "Lunch?", ["Lunch at one?"])],
                 max_lines=3)
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, "ann adams")
        d.give_password(caller, "pw")
        d.through_welcome(caller)
        caller.answer(d.BULLETIN_PROMPT, "")
        assert "Mail Waiting, Addressed to You : 1\r" in caller.expect(d.ANY_KEY)
        caller.key("x")
        caller.answer(MAIL_QUESTION, "y", line=False)
        shown = caller.expect("Enter Your Choice => ")
        assert "From       : BOB BROWN\r" in shown and "Lunch at one?\r" in shown
        caller.key("r")
        caller.answer("Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ", "0")
        caller.answer("  1>", "Yes, at one.")
        caller.answer("  2>", "")
        caller.answer("Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ", "s", line=False)
        caller.expect("Message saved")
        assert "End of Messages" in caller.expect(d.MENU_PROMPT)
        shown = d.log_off(caller)
        assert "Good-Bye an 73's : ANN ADAMS" in shown
        board.wait_runs(2)
    received, reply = read_header(site, 1), read_header(site, 2)
    assert received["conference"] == MARKED
    assert (reply["from"], reply["to"], reply["conference"], reply["serial"]) == (
        b"ANN ADAMS".ljust(30), b"BOB BROWN".ljust(30), PRIVATE, 2)
    assert reply["subject"] == b"R:Lunch?".ljust(30)
    assert config_lines(site)[10] == b" 3 "
    assert read_user(site, 2)["ref"] == 3 and read_user(site, 3)["waiting"] == 1
    events = board.calls()[0]
    assert events[events.index(" Read New Mail") + 1].startswith(" Left Mail To BOB BROWN")
    assert events[-1] == " GoodBy/SignOff"
