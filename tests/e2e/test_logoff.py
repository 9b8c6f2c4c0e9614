"""The end of a call through the real board: the good-bye of a logged-on
caller and what it writes (user record, caller number, callers list,
activity log), a caller who declines to register, and a carrier lost after
logon."""

import re
import time

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.site import config_lines, make_site, set_config_line
from lib.users import add_user, read_user

TODAY = time.strftime("%m-%d-%Y")
LOG_LINE = re.compile(r"(\d\d-\d\d-\d{4}) (\d\d:\d\d:\d\d) .*")
GOODBYE_TEXTS = ("You Logged On At : ", "Good-Bye an 73's : ", "You Were Caller Number [")


@pytest.fixture
def site(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 100, ref=1, date="01-01-2020",
             time="01:02:03", waiting=4)
    set_config_line(site, 11, b" 17 ")   # the message counter NEXTMSG
    set_config_line(site, 12, b" 41 ")   # the caller number
    return site


def callers_entries(board):
    lines = board.read("KORVOLOG.DAT").split(b"\r\n")[:-1]
    return [lines[i:i + 3] for i in range(0, len(lines), 3)]


def test_the_good_bye_of_a_2400_call(site):
    config_before = config_lines(site)
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        shown = d.log_off(caller)
        board.wait_runs(2)

    assert "You Were Caller Number [ 41 ]\r" in shown
    assert "Good-Bye an 73's : JOHN DOE\r" in shown       # without the fill
    assert re.search(r"Connect Time     : 0:\d\d\r", shown)
    assert "Please call again !\r\n\r" in shown

    log = board.activity_log()
    assert [line[19:] for line in log.split("\r\n")[:-1]] == [
        " System Reset/Run", " ANSWER/CONNECT 2400", " Logon JOHN DOE",
        " Password Used ******", " GoodBy/SignOff", " System Reset/Run"]
    stamps = [LOG_LINE.fullmatch(line).groups() for line in log.split("\r\n")[:-1]]
    assert {date for date, _ in stamps} == {TODAY}
    assert "SECRET" not in log.upper() and "SECRET" not in board.read("KORVOLOG.DAT").decode().upper()

    # The record: last call now, no messages waiting, the message counter
    # as the new-mail mark; the rest as it was.
    record = read_user(site, 1)
    assert (record["password"], record["name"], record["phone"]) == (
        b"SECRET    ", b"JOHN DOE".ljust(30), b"123-456-7890")
    assert (record["level"], record["waiting"], record["ref"]) == (100, 0, 17)
    goodbye_time = stamps[4][1].encode()
    restart_time = stamps[5][1].encode()
    assert record["date"] == TODAY.encode()
    assert goodbye_time <= record["time"] <= restart_time

    # Only the caller number moved on.
    assert config_lines(site) == config_before[:11] + [b" 42 "]

    # The callers list: the name as the record holds it, logon, log-off.
    entries = callers_entries(board)
    assert len(entries) == 2
    name, logon, logoff = entries[1]
    assert name == b"JOHN DOE".ljust(30)
    assert stamps[1][1] <= logon.decode() <= stamps[2][1]
    assert goodbye_time <= logoff <= restart_time


def decline_registration(caller):
    d.give_name(caller, "new caller")
    caller.expect("No Record on File\a")
    caller.answer(d.RECHECK, "y", line=False)
    caller.answer(d.REGISTER, "n", line=False)
    caller.expect("No, **<Auto LogOff>**")
    return caller.expect_closed()


def hang_up_after_a_wrong_password(caller):
    d.give_name(caller, "john doe")
    d.give_password(caller, "wrong")
    caller.expect(d.PASSWORD_PROMPT)
    caller.close()
    return ""


@pytest.mark.parametrize("leave", [decline_registration, hang_up_after_a_wrong_password])
def test_a_caller_who_never_logged_on_is_a_hangup_call(site, leave):
    users_before = (site / "KORVOUSR.HDR").read_bytes()
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        rest = leave(caller)    # what the caller saw until the line closed
        board.wait_runs(2)
    assert not any(text in rest for text in GOODBYE_TEXTS)
    assert (site / "KORVOUSR.HDR").read_bytes() == users_before
    name, logon, logoff = callers_entries(board)[1]
    assert name == b"HANGUP CALL" and logon == logoff
    assert config_lines(site)[11] == b" 42 "
    assert board.calls()[0][-1] == " No Response,then Auto-HangUp !"


def test_a_carrier_lost_after_logon_ends_the_call_without_the_good_bye(site):
    users_before = (site / "KORVOUSR.HDR").read_bytes()
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        caller.close()
        board.wait_runs(2)
    # No good-bye, so the record keeps its last call and waiting messages.
    assert (site / "KORVOUSR.HDR").read_bytes() == users_before
    assert board.calls()[0] == [" ANSWER/CONNECT 2400", " Logon JOHN DOE",
                                " Password Used ******", " ** Dropped Carrier **"]
    name, logon, logoff = callers_entries(board)[1]
    assert name == b"JOHN DOE".ljust(30) and logon <= logoff
    assert config_lines(site)[11] == b" 42 "
