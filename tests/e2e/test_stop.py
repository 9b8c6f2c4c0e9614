"""Stopping the board from outside, through the real board: a stop signal
during a call gives the caller the console's shutdown good-bye and ends the
program with status 0; while it waits, the program ends at once."""

import signal
import time

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.site import make_site
from lib.users import add_user, read_user

TODAY = time.strftime("%m-%d-%Y").encode()


@pytest.fixture
def site(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 100, date="01-01-2020", waiting=3)
    return site


def test_a_stop_during_a_call_says_good_bye_and_writes_the_call(site):
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "john doe", "secret")
        board.process.send_signal(signal.SIGTERM)
        caller.expect("Sorry, System Failure, SHUTTING DOWN, call back later.")
        caller.expect("You Logged On At : ")
        caller.expect("Good-Bye an 73's : JOHN DOE\r")
        caller.expect("Please call again !")
        caller.expect_closed()
        assert board.wait_exit() == 0

    record = read_user(site, 1)
    assert (record["date"], record["waiting"]) == (TODAY, 0)
    entries = board.read("KORVOLOG.DAT").split(b"\r\n")[:-1]
    assert entries[-3] == b"JOHN DOE".ljust(30)
    # The same log lines as F9 at the console; no restart after them.
    assert board.calls() == [[" ANSWER/CONNECT 2400", " Logon JOHN DOE",
                              " Password Used ******", " GoodBy/SignOff"]]
    assert not list(site.glob("*.~*"))      # no rewrite left half done


def test_a_stop_before_logon_ends_the_call_as_a_hangup(site):
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        caller.expect(d.NAME_PROMPT)
        board.process.send_signal(signal.SIGTERM)
        caller.expect("Sorry, System Failure, SHUTTING DOWN, call back later.")
        caller.expect_closed()
        assert board.wait_exit() == 0
    assert board.read("KORVOLOG.DAT").split(b"\r\n")[-4] == b"HANGUP CALL"


@pytest.mark.parametrize("stop", [signal.SIGTERM, signal.SIGINT, signal.SIGHUP],
                         ids=["SIGTERM", "SIGINT", "SIGHUP"])
def test_a_stop_while_waiting_ends_the_program_at_once(site, stop):
    with Board(site) as board:
        log_before = board.activity_log()
        sent = time.monotonic()
        board.process.send_signal(stop)
        assert board.wait_exit(5) == 0
        assert time.monotonic() - sent < 1
    assert board.activity_log() == log_before

