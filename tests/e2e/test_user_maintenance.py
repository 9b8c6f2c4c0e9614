"""The user editor's delete through the real board, and the registration of
the next call taking the freed record; the user file and the name index
are checked byte by byte. The editor's display, fields, save, quit and
delete, the sort, the removal of old users, who may use them, the log-off
in the editor and the user list are tested in-process
(bbs/users/user_maintenance_test.cpp)."""

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.site import make_site
from lib.users import RECORD, add_user, read_user, user_record

LINE = "\r\r\n\r"
FIELDS = "Line Number, (D)elete, (L)ist, (S)ave, (Q)uit => "


def index(*entries):
    return b"".join(f"{name}\r\n {record} \r\n".encode() for name, record in entries)


@pytest.fixture
def site(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    add_user(site, 2, "JOHN SMITH", "@locked", 100, phone="555-111-2222", ref=12, waiting=3)
    add_user(site, 3, "JOHN", "pw", 100)
    return site


def sysop_menu(board):
    caller = board.dial()
    d.log_on(caller, "the operator", "master")
    caller.key("+")
    caller.expect(d.SYSOP_PROMPT)
    return caller


def edit(caller, name):
    """From the sysop prompt to the field prompt of a user; the display."""
    caller.key("u")
    caller.answer("User Name => ", name)
    return caller.expect(FIELDS)


def field(caller, key, prompt, reply):
    caller.key(key)
    caller.answer(prompt, reply)
    caller.expect(FIELDS)


def test_delete_frees_the_record_and_only_that_name_which_registration_reuses(site):
    with Board(site) as board:
        caller = sysop_menu(board)
        edit(caller, "john smith")
        field(caller, "2", "New Phone Number => ", "000-000-0000")
        caller.key("d")
        caller.answer("Delete this user (Y/N) ? ", "n", line=False)
        assert caller.expect(FIELDS).startswith("No" + LINE)
        caller.key("d")
        caller.answer("Delete this user (Y/N) ? ", "y", line=False)
        assert caller.expect(d.SYSOP_PROMPT).startswith("Yes" + LINE + "Please Wait ..." + LINE)
        # Freed with the change made before "D"; JOHN keeps his entry.
        assert board.read("KORVOUSR.HDR")[RECORD:2 * RECORD] == user_record(
            "JOHN SMITH", "@locked", 0, phone="000-000-0000", ref=12, waiting=3)
        assert board.read("KORVOUSR.REF") == index(("THE OPERATOR", 1), ("JOHN", 3))
        assert not (site / "TEMPUSER").exists()
        caller.key("u")
        caller.answer("User Name => ", "john smith")
        caller.expect("User not found !")
        caller.answer("User Name => ", "")
        caller.expect(d.SYSOP_PROMPT)
        d.menu_key(caller, "r")
        d.log_off(caller)
        board.wait_runs(2)

        # The next new user gets the freed record.
        caller = board.dial()
        d.sign_on(caller)
        d.start_registration(caller, "new person")
        caller.answer(d.PHONE_PROMPT, "555-123-4567")
        caller.answer(d.NEW_PASSWORD_PROMPT, "pw")
        caller.answer(d.SUMMARY_OK, "y", line=False)
        caller.answer(d.ANY_KEY, "x", line=False)
        caller.expect(d.VERIFY_PROMPT)
        caller.close()
        board.wait_runs(3)
    assert read_user(site, 2)["name"] == b"NEW PERSON".ljust(30)
    assert read_user(site, 1)["level"] == 6000 and read_user(site, 3)["name"].rstrip() == b"JOHN"
    assert board.read("KORVOUSR.REF") == index(("THE OPERATOR", 1), ("JOHN", 3), ("NEW PERSON", 2))
