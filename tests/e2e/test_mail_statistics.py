"""The mail statistics through the real board: the typical call that
leaves the bulletin department at logon for the statistics, reads the mail
waiting and replies. The counts, the highest message number of a full
base, the offer to read the mail and the mail-only reading are tested
in-process (bbs/messages/mail_statistics_test.cpp)."""

from lib import dialogues as d
from lib.board import Board
from lib.messages import MARKED, PRIVATE, Message, put_messages, read_header
from lib.site import config_lines, make_site
from lib.users import add_user, read_user

MAIL_QUESTION = "Read Your Mail Now (Y/N) ? \a"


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
