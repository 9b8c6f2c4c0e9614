"""The user list of the main menu and the sysop's user tools through the
real board: the editor's delete, the sort of the name index, the removal
of users not seen since a date, and who may use them. The user file and the
name index are checked byte by byte. The editor's display, its field limits,
save and quit are tested in-process (bbs/users/user_maintenance_test.cpp)."""

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.site import make_site
from lib.users import RECORD, add_user, read_user, user_record

LINE = "\r\r\n\r"
FIELDS = "Line Number, (D)elete, (L)ist, (S)ave, (Q)uit => "
DATE_PROMPT = "after <MM-DD-YYYY>, Enter Date => "
PAGE_PROMPT = "==(S)top==(N)onstop==(P)ause==(CR)/Cont=="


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


def test_the_user_list_matches_counts_every_entry_and_stops(site):
    names = [("THE OPERATOR", 1), ("JOHN SMITH", 2), ("JOHN", 3)] + [
        (f"USER {n:02d}", n) for n in range(4, 24)] + [("ANN SMITHERS", 24), ("LAST ONE", 25)]
    (site / "KORVOUSR.REF").write_bytes(index(*names))
    # Every entry names a used record (the start drops entries of free ones).
    with open(site / "KORVOUSR.HDR", "r+b") as users:
        for name, record in names[3:]:
            users.seek((record - 1) * RECORD)
            users.write(user_record(name, "pw", 10))
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "the operator", "master")

        caller.key("u")
        caller.answer("Enter Name to match [Cr/All] => ", "")
        first = caller.expect(PAGE_PROMPT)
        assert first.endswith("USER 20" + "\r\r\n" + PAGE_PROMPT)     # the 20th entry
        assert "Use (P) or (S) to PAUSE or STOP Anytime !" + LINE + "THE OPERATOR" + LINE in first
        caller.key("\r")
        rest = caller.expect(d.ANY_KEY)
        assert rest == ("\r\n\r" + LINE.join(["USER 21", "USER 22", "USER 23", "ANN SMITHERS",
                                                "LAST ONE", " ", "Total Number Of Users : 25", " ",
                                                "**** End Of List ****", d.ANY_KEY]))
        caller.key("x")
        caller.expect(d.MENU_PROMPT)

        caller.key("u")
        caller.answer("Enter Name to match [Cr/All] => ", "smi")
        shown = caller.expect(d.ANY_KEY)
        assert shown.split("STOP Anytime !" + LINE, 1)[1].startswith(
            "JOHN SMITH" + LINE + "ANN SMITHERS" + LINE + " " + LINE + "Total Number Of Users : 25" + LINE)
        caller.key("x")
        caller.expect(d.MENU_PROMPT)

        caller.key("u")
        caller.answer("Enter Name to match [Cr/All] => ", "")
        caller.expect(PAGE_PROMPT)
        caller.key("s")
        shown = caller.expect(d.ANY_KEY)
        assert shown.startswith("\r\n\r" + " " + LINE + "Number of users seen : 20" + LINE + " " + LINE
                                + "**** End Of List ****" + LINE)
        caller.key("x")
        caller.expect(d.MENU_PROMPT)
        caller.close()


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


def test_the_sort_orders_the_index_by_name_whatever_its_size(site):
    many = [(f"NAME {n:03d}", n) for n in range(60, 0, -1)]      # more than the 50 users allowed
    cases = [
        (index(("B", 2), ("A", 1), ("C", 3)), index(("A", 1), ("B", 2), ("C", 3))),
        (b"", b""),
        (index(*many), index(*sorted(many))),
        (index(("JOHN SMITH", 2), ("JOHN", 3), ("JOHNNY", 4), ("ANN", 5)),
         index(("ANN", 5), ("JOHN", 3), ("JOHN SMITH", 2), ("JOHNNY", 4))),
    ]
    with Board(site) as board:
        caller = sysop_menu(board)
        caller.key("a")
        caller.answer("Continue (Y/N) ?", "n", line=False)
        assert caller.expect(d.SYSOP_PROMPT).startswith("No" + LINE)
        assert board.read("KORVOUSR.REF") == index(("THE OPERATOR", 1), ("JOHN SMITH", 2), ("JOHN", 3))
        for before, after in cases:
            (site / "KORVOUSR.REF").write_bytes(before)
            caller.key("a")
            caller.answer("Continue (Y/N) ?", "y", line=False)
            assert caller.expect(d.SYSOP_PROMPT).startswith(
                "Yes" + LINE + "Please wait..." + LINE + "No" + LINE)
            assert board.read("KORVOUSR.REF") == after
        caller.close()


def test_old_users_are_removed_up_to_the_cut_off_but_never_record_1(tmp_path):
    site = make_site(tmp_path / "site")
    users = [("THE OPERATOR", "01-01-1980", 6000), ("LAST YEAR", "12-31-1989", 100),
             ("JANUARY", "01-15-1990", 100), ("ON THE DAY", "06-30-1990", 100),
             ("DAY AFTER", "07-01-1990", 100), ("THIS CENTURY", "03-04-2021", 100)]
    for record, (name, date, level) in enumerate(users, start=1):
        add_user(site, record, name, "master" if record == 1 else "pw", level, date=date)
    with Board(site) as board:
        caller = sysop_menu(board)
        caller.key("o")
        caller.expect(DATE_PROMPT)
        for typed, message in [("13-01-1990", "Improper Month...Try Again"),
                               ("01-32-1990", "Improper Date....Try Again"),
                               ("01-01-1800", "Improper Year....Try Again"),
                               ("1-1-1990", "Wrong Format, Try Again !")]:
            caller.line(typed)
            shown = caller.expect(DATE_PROMPT)
            assert shown.startswith(typed + "\r\n\r" + message + LINE), typed
        # A year of this century is a date too; "No" leaves everything.
        before = {name: board.read(name) for name in ("KORVOUSR.HDR", "KORVOUSR.REF")}
        caller.line("01-01-2000")
        caller.expect("Users who have not Logged after 01-01-2000 will be removed\a" + LINE)
        caller.answer("Are You Sure (Y/N) ? ", "n", line=False)
        caller.expect(d.SYSOP_PROMPT)
        board_files = {name: board.read(name) for name in before}

        caller.key("o")
        caller.answer(DATE_PROMPT, "06-30-1990")
        caller.answer("Are You Sure (Y/N) ? ", "y", line=False)
        assert caller.expect(d.SYSOP_PROMPT).startswith("Yes" + LINE + "Please wait..." + LINE)
        d.menu_key(caller, "r")
        caller.key("y")
        assert "Security Level : 6000" + LINE in caller.expect(d.ANY_KEY)
        caller.close()
    assert board_files == before
    assert board.read("KORVOUSR.REF") == index(("THE OPERATOR", 1), ("DAY AFTER", 5), ("THIS CENTURY", 6))
    for record, (name, date, level) in enumerate(users, start=1):
        removed = record in (2, 3, 4)
        password = "master" if record == 1 else "pw"
        assert board.read("KORVOUSR.HDR")[(record - 1) * RECORD:record * RECORD] == user_record(
            name, password, 0 if removed else level, date=date), name
    assert not (site / "TEMPUSER").exists()
    assert board.events().count(" Sysop Delete OLD Users") == 2


def test_below_5000_a_remote_operator_is_sent_back_at_once(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 5000)
    add_user(site, 2, "OLD USER", "pw", 100, date="01-01-1980")
    with Board(site) as board:
        caller = sysop_menu(board)
        # At 5000 the editor works: the operator lowers his own level.
        edit(caller, "the operator")
        field(caller, "4", "New Security Level => ", "4999")
        caller.key("s")
        caller.expect(d.SYSOP_PROMPT)
        for typed, echo in (("u", "Edit Users"), ("o", "Del Old User")):
            shown = d.menu_key(caller, typed, prompt=d.SYSOP_PROMPT)
            assert shown.startswith(echo + LINE)
            assert "User Name" not in shown and "Delete Users" not in shown
        caller.close()
    assert read_user(site, 1)["level"] == 4999
    assert read_user(site, 2)["level"] == 100


def test_an_operator_logged_off_in_the_editor_leaves_the_edited_record_alone(site):
    with Board(site, poll_ms=1) as board:
        caller = sysop_menu(board)
        edit(caller, "john smith")
        field(caller, "2", "New Phone Number => ", "000-000-0000")
        edited = board.read("KORVOUSR.HDR")[RECORD:2 * RECORD]
        # No answer: the one-key question warns, then logs him off.
        caller.expect("Logoff in 60 Seconds UNLESS Key Pressed !\a", timeout=120)
        caller.expect_closed(timeout=60)
        board.wait_runs(2)
    assert board.read("KORVOUSR.HDR")[RECORD:2 * RECORD] == edited == user_record(
        "JOHN SMITH", "@locked", 100, phone="555-111-2222", ref=12, waiting=3)
    # The good-bye wrote the operator's own record and listed his call.
    assert read_user(site, 1)["date"] != b"01-01-2026" and read_user(site, 1)["level"] == 6000
    assert board.read("KORVOLOG.DAT").split(b"\r\n")[3].rstrip() == b"THE OPERATOR"
