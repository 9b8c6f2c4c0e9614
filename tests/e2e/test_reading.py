"""The new-mail command through the real board: the reading it starts at
the first serial from the caller's reference, and the good-bye's new-mail
mark. The rules of the reader (who sees private mail, its received mark,
again, kill, reply), the conference choice, the new-mail search, the scan
and its page pause are tested in-process (bbs/messages/*_test.cpp)."""

import re

from lib import dialogues as d
from lib.board import Board
from lib.messages import Message, put_messages
from lib.site import make_site
from lib.users import add_user, read_user

CONFERENCES = (("General", 10), ("Inner Circle", 6000))
SELECT = "Select (G)lobal/(S)elective Search, <CR>=Quit => "
CHOICE = "Enter Your Choice => "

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


def choose(caller, key, until=CHOICE):
    caller.key(key)
    return caller.expect(until)


def shown_numbers(text):
    """The numbers of the messages displayed in a stretch of the call."""
    return [int(n) for n in re.findall(r"\rMsg Number : ?(\d+)\r", text)]


def leave(board, caller):
    d.log_off(caller)
    board.wait_runs(board.runs() + 1)


def test_new_mail_starts_at_the_first_serial_from_the_reference(tmp_path):
    site = site_with(tmp_path, [
        Message("BOB BROWN", "ALL", 1, "One"),
        Message("BOB BROWN", "ALL", 1, "Two"),
        Message("BOB BROWN", "ALL", 1, "Three", serial=8),
    ], refs={"DAN DOE": 2})
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "dan doe")
        caller.key("n")
        caller.answer(SELECT, "g", line=False)
        shown = caller.expect(CHOICE)
        assert "(S)top, (P)ause, or (N)ext\r\n" in shown and shown_numbers(shown) == [2]
        choose(caller, "s", d.MENU_PROMPT)
        leave(board, caller)
    assert board.calls()[0].count(" User Checked NEW Mssg") == 1
    assert read_user(site, 5)["ref"] == 9          # the good-bye's new-mail mark
