"""Logon through the real board: how typed names find their users, the
limits of names and passwords, the reserved SYSOP names, and the calls that
end as security violations without leaving a trace in the user file, the
callers list or the caller number."""

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.site import config_lines, make_site
from lib.users import add_user

LONG_NAME = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ABC"   # exactly 30 characters
VIOLATION = "Security Violation #27: -<AUTO LOGOFF ACTIVATED>-\a"
DENIED = "Incorrect Password.....Access denied !\a"
TRACE_FILES = ("KORVOUSR.HDR", "KORVOUSR.REF", "KORVOLOG.DAT", "KORVOCFG.DAT")


@pytest.fixture
def site(tmp_path):
    site = make_site(tmp_path / "site", max_users=5)
    add_user(site, 1, "JOHN DOE", "secret", 100)
    add_user(site, 2, LONG_NAME, "tencharspw", 200)
    add_user(site, 3, "LOCKED OUT", "@gone", 300)
    return site


def logged_on(caller, level):
    d.through_welcome(caller)
    assert f"You Have Security Level.......... [ {level} ]" in caller.text()


def test_names_and_passwords_that_log_on(site):
    with Board(site) as board:
        # A lower-case name finds its entry; two wrong passwords and one too
        # long to count, then the right one in lower case.
        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, "john doe")
        for typed in ("wrong1", "abcdefghijk", "wrong2", "secret"):
            d.give_password(caller, typed)
        logged_on(caller, 100)
        assert DENIED not in caller.text()
        caller.close()
        board.wait_runs(2)

        # 31 characters are refused and counted; 30 are taken, and so is a
        # password that fills its 10 characters.
        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, LONG_NAME + "D")
        caller.expect("Sorry, Keep under 30 Characters !")
        d.give_name(caller, LONG_NAME.lower())
        d.give_password(caller, "tencharspw")
        logged_on(caller, 200)
        caller.close()
        board.wait_runs(3)
    events = board.events()
    assert events[2:7] == [" Logon JOHN DOE", " Password Used ******",
                           " Password Used ******", " Password Used ******",
                           " ** Dropped Carrier **"]
    assert " Logon " + LONG_NAME + "D" not in events
    assert events.count(" Logon " + LONG_NAME) == 1
    assert " Password Used **********" in events


def test_three_names_not_on_file_end_with_too_many_attempts(site):
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, LONG_NAME + "D")            # refused, yet counted
        for name in ("my sysop", "nobody here"):        # SYSOP later in a name is allowed
            d.give_name(caller, name)
            caller.expect("No Record on File\a")
            caller.answer(d.RECHECK, "n", line=False)
        caller.expect("Sorry..Too Many Attempts !")
        rest = caller.expect_closed()
        board.wait_runs(2)
    assert d.NAME_PROMPT not in rest
    events = board.events()
    assert " Logon MY SYSOP" in events and " Attempted Logon as SYSOP" not in events
    assert board.read("KORVOLOG.DAT").split(b"\r\n")[3] == b"HANGUP CALL"
    assert config_lines(site)[11] == b" 2 "


def test_violations_end_the_call_without_a_trace(site):
    before = {name: (site / name).read_bytes() for name in TRACE_FILES}
    with Board(site) as board:
        # Blanks around a name are dropped, so " sysop" is refused as well.
        for name in ("sysop", "SYSOPX", "sysop jones", "  sysop"):
            caller = board.dial()
            d.sign_on(caller)
            d.give_name(caller, name)
            caller.expect(VIOLATION)
            assert d.PASSWORD_PROMPT not in caller.text()
            caller.expect_closed()
            board.wait_runs(board.runs() + 1)

        # Three wrong passwords.
        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, "john doe")
        for typed in ("wrong1", "wrong2", "wrong3"):
            d.give_password(caller, typed)
        caller.expect(DENIED)
        caller.expect(VIOLATION)
        caller.expect_closed()
        board.wait_runs(board.runs() + 1)

        # A password beginning with "@" locks its user out at the first try,
        # even when typed as stored.
        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, "locked out")
        d.give_password(caller, "@gone")
        caller.expect(DENIED)
        caller.expect(VIOLATION)
        assert "Press any key" not in caller.expect_closed()
        board.wait_runs(board.runs() + 1)

    # No record written, no callers-list entry, the same caller number.
    assert {name: (site / name).read_bytes() for name in TRACE_FILES} == before
    assert board.calls() == [
        [" ANSWER/CONNECT 2400", " Logon SYSOP", " Attempted Logon as SYSOP"],
        [" ANSWER/CONNECT 2400", " Logon SYSOPX", " Attempted Logon as SYSOP"],
        [" ANSWER/CONNECT 2400", " Logon SYSOP JONES", " Attempted Logon as SYSOP"],
        [" ANSWER/CONNECT 2400", " Logon SYSOP", " Attempted Logon as SYSOP"],
        [" ANSWER/CONNECT 2400", " Logon JOHN DOE"] + [" Password Used ******"] * 3,
        [" ANSWER/CONNECT 2400", " Logon LOCKED OUT", " Password Used *****"],
        []]
