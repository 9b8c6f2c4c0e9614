"""New-user registration through the real board: the records it takes, what
it writes into the user file, the name index and the new-user log, the
checks of the typed phone number and password, and what a refused
registration leaves behind. An abandoned one is tested in-process
(bbs/users/registration_test.cpp)."""

import re
import time

from lib import dialogues as d
from lib.board import Board
from lib.site import make_site
from lib.users import RECORD, add_user, read_user, user_record

TODAY = time.strftime("%m-%d-%Y")
TIME = re.compile(rb"\d\d:\d\d:\d\d")
FULL = "Sorry, User Base is FULL; Apply again in 1 week."


def new_user_line(name, phone):
    return re.compile(rb"\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\*" + re.escape(name) + rb"\*"
                      + re.escape(phone) + rb"\r\n")


def logs_of(board):
    return b"".join(board.read(name) for name in
                    ("ACTIVITY.LOG", "NEWUSER.LOG", "KORVOLOG.DAT", "bbs.stderr")).upper()


def test_the_first_user_becomes_the_sysop_and_the_second_gets_the_default_level(tmp_path):
    site = make_site(tmp_path / "site", max_users=5, new_sec=15)
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        d.register(caller, "zed first", "secret")
        assert "Password     : SECRET\r" in caller.text()
        assert "Your password is : SECRET\r" in caller.text()
        d.through_welcome(caller)
        assert "You Have Security Level.......... [ 6000 ]" in caller.text()
        d.leave_bulletins(caller)
        d.log_off(caller)
        board.wait_runs(2)

        first = read_user(site, 1)
        assert first["password"] == b"SECRET    "
        assert first["name"] == b"ZED FIRST".ljust(30)
        assert first["phone"] == b"123-456-7890"
        assert first["level"] == 6000 and first["waiting"] == 0 and first["ref"] == 1
        assert first["date"] == TODAY.encode() and TIME.fullmatch(first["time"])
        assert read_user(site, 2)["level"] == 0
        assert board.read("KORVOUSR.REF") == b"ZED FIRST\r\n 1 \r\n"

        # The second caller tries every refused phone form and a password
        # one character too long, and mistypes the verification once.
        caller = board.dial()
        d.sign_on(caller)
        d.start_registration(caller, "adam second")
        for refused in ("123 456 7890", "123-456-78901", ""):
            caller.answer(d.PHONE_PROMPT, refused)
            caller.expect("Format MUST be as Indicated !")
        caller.answer(d.PHONE_PROMPT, "1234567890--")
        caller.answer(d.NEW_PASSWORD_PROMPT, "abcdefghijk")
        caller.answer(d.NEW_PASSWORD_PROMPT, "abcdefghij")
        caller.expect("Password     : ABCDEFGHIJ\r")
        caller.answer(d.SUMMARY_OK, "y", line=False)
        caller.answer(d.ANY_KEY, "x", line=False)
        caller.answer(d.VERIFY_PROMPT, "abcdefghi")
        caller.expect("Your password is : ABCDEFGHIJ\r")
        caller.answer(d.ANY_KEY, "x", line=False)
        caller.answer(d.VERIFY_PROMPT, "abcdefghij")
        caller.answer(d.ANY_KEY, "x", line=False)
        d.through_welcome(caller)
        assert "You Have Security Level.......... [ 15 ]" in caller.text()
        d.leave_bulletins(caller)
        d.log_off(caller)
        board.wait_runs(3)

    second = read_user(site, 2)
    assert second["password"] == b"ABCDEFGHIJ"
    assert second["name"] == b"ADAM SECOND".ljust(30)
    assert second["phone"] == b"1234567890--"
    assert second["level"] == 15 and second["waiting"] == 0
    # The call that registered ends with the index in order, names unfilled.
    assert board.read("KORVOUSR.REF") == b"ADAM SECOND\r\n 2 \r\nZED FIRST\r\n 1 \r\n"

    new_users = board.read("NEWUSER.LOG")
    assert new_users.count(b"\r\n") == 2
    first_line, second_line = new_users.split(b"\r\n")[:2]
    assert new_user_line(b"ZED FIRST", b"123-456-7890").fullmatch(first_line + b"\r\n")
    assert new_user_line(b"ADAM SECOND", b"1234567890--").fullmatch(second_line + b"\r\n")

    events = board.events()
    assert events.count(" New User Password: ******") == 1
    # The verification loop shows and logs the password again, masked.
    assert events.count(" New User Password: **********") == 2
    for secret in (b"SECRET", b"ABCDEFGHI"):
        assert secret not in logs_of(board)


def test_a_freed_record_is_reused_records_past_the_end_are_free_and_a_full_file_ends_the_call(tmp_path):
    site = make_site(tmp_path / "site", max_users=3, new_sec=20)
    add_user(site, 1, "FIRST USER", "one", 100)
    # Record 2 was freed by the sysop (level 0, the rest left as it was);
    # the file ends after it although three users are allowed.
    users = site / "KORVOUSR.HDR"
    users.write_bytes(users.read_bytes()[:RECORD] + user_record("GONE USER", "two", 0))

    with Board(site) as board:
        # A caller who hangs up at the verification prompt is registered.
        caller = board.dial()
        d.sign_on(caller)
        d.start_registration(caller, "aaa new")
        caller.answer(d.PHONE_PROMPT, "555-123-4567")
        caller.answer(d.NEW_PASSWORD_PROMPT, "pw")
        caller.answer(d.SUMMARY_OK, "y", line=False)
        caller.answer(d.ANY_KEY, "x", line=False)
        caller.expect(d.VERIFY_PROMPT)
        caller.close()
        board.wait_runs(2)
        reused = read_user(site, 2)
        assert (reused["name"], reused["password"], reused["level"]) == (b"AAA NEW".ljust(30), b"PW".ljust(10), 20)
        # Cut off: the new entry stays at the end until a sort, and the call
        # is the new user's in the callers list.
        assert board.read("KORVOUSR.REF") == b"FIRST USER\r\n 1 \r\nAAA NEW\r\n 2 \r\n"
        assert board.read("KORVOLOG.DAT").split(b"\r\n")[3] == b"AAA NEW"

        caller = board.dial()
        d.sign_on(caller)
        d.register(caller, "bob new", "pw")
        d.to_main_menu(caller)
        d.log_off(caller)
        board.wait_runs(3)
        assert len(users.read_bytes()) == 3 * RECORD
        assert read_user(site, 3)["name"] == b"BOB NEW".ljust(30)
        assert board.read("KORVOUSR.REF") == (b"AAA NEW\r\n 2 \r\nBOB NEW\r\n 3 \r\n"
                                              b"FIRST USER\r\n 1 \r\n")

        before = {name: board.read(name) for name in
                  ("KORVOUSR.HDR", "KORVOUSR.REF", "KORVOLOG.DAT", "KORVOCFG.DAT", "NEWUSER.LOG")}
        caller = board.dial()
        d.sign_on(caller)
        d.start_registration(caller, "carl new")
        caller.answer(d.PHONE_PROMPT, "555-123-4567")
        caller.answer(d.NEW_PASSWORD_PROMPT, "pw")
        caller.answer(d.SUMMARY_OK, "y", line=False)
        caller.expect(FULL + "\r\n")
        rest = caller.expect_closed()
        board.wait_runs(4)
    assert "Good-Bye" not in rest and "Password Verification" not in rest
    # Nothing written: no record, no index entry, no callers-list entry,
    # the same caller number.
    assert {name: board.read(name) for name in before} == before
    events = board.events()
    assert events[events.index(" Logon CARL NEW"):] == [" Logon CARL NEW", " System Reset/Run"]
