"""Stopping the board from outside, through the real board: a stop signal
during a call gives the caller the console's shutdown good-bye and ends the
program with status 0, also while a door or a transfer has the line (the
program is hung up, and killed after the grace); while it waits, the
program ends at once."""

import os
import signal
import threading
import time

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.site import TOOLS, make_site
from lib.transfers import BEGIN_DOWNLOAD, DOWNLOAD_PROTOCOL, FILE_PROMPT, run_on_call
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



def test_a_stop_ends_a_door_that_ignores_it_and_the_caller_gets_the_good_bye(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 2000)
    pid_file = tmp_path / "door.pid"
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    door = bin_dir / "DOOR1"
    door.write_text("#!/bin/sh\n"
                    "trap '' HUP TERM\n"
                    f"echo $$ > {pid_file}\n"
                    "echo 'Door is open'\n"
                    "while :; do sleep 1; done\n")
    door.chmod(0o755)
    with Board(site, env={"PATH": f"{bin_dir}:/usr/bin:/bin"}) as board:
        caller = d.dial_and_log_on(board, "john doe", "secret")
        caller.key("f")
        caller.answer(FILE_PROMPT, "v", line=False)
        caller.expect("Door is open")
        pid = int(pid_file.read_text())
        sent = time.monotonic()
        board.process.send_signal(signal.SIGTERM)
        caller.expect("Sorry, System Failure, SHUTTING DOWN, call back later.")
        caller.expect("Please call again !")
        caller.expect_closed()
        assert board.wait_exit() == 0
        # Hung up, then killed after the three seconds' grace.
        assert time.monotonic() - sent < 8
    assert not os.path.exists(f"/proc/{pid}")
    assert board.calls()[0][-2:] == [" Viewed Archive", " GoodBy/SignOff"]
    assert read_user(site, 1)["date"] == TODAY


def test_a_stop_ends_a_transfer_under_way(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 2000)
    # Far more than can move before the stop (sparse: no disk is used).
    with open(site / "FILES" / "BIG.BIN", "wb") as big:
        big.truncate(1 << 30)
    mine = tmp_path / "caller"
    mine.mkdir()
    with Board(site, env={"PATH": f"{TOOLS}:{os.environ['PATH']}"}) as board:
        caller = d.dial_and_log_on(board, "john doe", "secret")
        caller.key("f")
        caller.answer(FILE_PROMPT, "d", line=False)
        caller.answer(DOWNLOAD_PROTOCOL, "z", line=False)
        caller.answer("Enter File # [ 1] to D/L,(A)bort, [<Cr> to Begin]: ", "BIG.BIN")
        caller.answer("Enter File # [ 2] to D/L,(A)bort, [<Cr> to Begin]: ", "")
        caller.expect(BEGIN_DOWNLOAD)
        receiver = threading.Thread(target=run_on_call, args=(caller, ["rz", "-q"], mine))
        receiver.start()
        while len(caller.data) - caller.mark < (1 << 20):
            assert receiver.is_alive(), "the transfer ended early"
            time.sleep(0.01)
        sent = time.monotonic()
        board.process.send_signal(signal.SIGTERM)
        receiver.join(30)
        assert not receiver.is_alive()
        assert board.wait_exit() == 0
        assert time.monotonic() - sent < 8
    caller.expect("Please call again !")
    assert board.calls()[0][-2:] == [" Finished DownLoading", " GoodBy/SignOff"]
