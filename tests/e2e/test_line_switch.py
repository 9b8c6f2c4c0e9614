"""The sysop's line switch through the real board: `bbs --busy` takes the
line off hook, so every caller hears BUSY while the board keeps waiting;
`bbs --answer` puts it back, and the waiting screen shows which."""

import subprocess
import time

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.console import ConsoleBoard
from lib.site import BUILD, make_site

OFF_HOOK = "Line OFF HOOK: callers hear BUSY"


@pytest.fixture
def site(tmp_path):
    return make_site(tmp_path / "site")


def switch(site, how):
    result = subprocess.run([str(BUILD / "bbs"), how], cwd=site, capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    return result.stdout


def wait_for_journal(board, text, timeout=20):
    deadline = time.monotonic() + timeout
    while text not in board.journal():
        assert time.monotonic() < deadline, f"the journal never said {text!r}"
        time.sleep(0.05)


def answered(board, source):
    caller = board.dial(source=source, timeout=0)
    d.sign_on(caller)
    caller.expect(d.NAME_PROMPT)
    caller.close()


def test_off_hook_every_caller_hears_busy_until_the_line_is_put_back(site):
    with Board(site) as board:
        assert "off hook" in switch(site, "--busy")
        wait_for_journal(board, "the line is off hook")
        assert [board.probe(source) for source in ("127.0.0.1", "127.0.0.2", "127.0.0.3")] == ["BUSY"] * 3
        assert board.runs() == 1 and board.calls() == [[]]
        switch(site, "--answer")
        wait_for_journal(board, "the line answers calls")
        answered(board, "127.0.0.2")
        board.wait_runs(2)


def test_the_switch_holds_over_a_restart_and_shows_on_the_waiting_screen(site):
    switch(site, "--busy")
    board = ConsoleBoard(site).start()
    try:
        board.wait_screen(OFF_HOOK)
        assert board.probe("127.0.0.2") == "BUSY"
        switch(site, "--answer")
        deadline = time.monotonic() + 20
        while OFF_HOOK in "\n".join(board.screen()):
            assert time.monotonic() < deadline, "the waiting screen still shows the line off hook"
            time.sleep(0.05)
        answered(board, "127.0.0.2")
    finally:
        board.stop()


def test_the_switch_must_be_set_in_a_data_directory(tmp_path):
    result = subprocess.run([str(BUILD / "bbs"), "--busy"], cwd=tmp_path, capture_output=True, text=True)
    assert result.returncode == 2 and "data directory" in result.stderr
    assert not list(tmp_path.iterdir())
