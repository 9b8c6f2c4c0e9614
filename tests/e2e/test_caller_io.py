"""The inactivity rules over a real call: unanswered lines and keys log the
caller off. Line ends, page pauses, stop and non-stop keys, word wrap,
masked echo and typed-ahead keys are tested in-process
(bbs/users/logon_test.cpp)."""

import pytest

from lib.board import Board
from lib.site import make_site


@pytest.fixture
def site(tmp_path):
    return make_site(tmp_path / "site")


def test_three_unanswered_lines_log_the_caller_off(site):
    with Board(site, poll_ms=1) as board:
        caller = board.dial()
        caller.answer("Use ANSI Color ? ", "n", line=False)
        caller.expect_closed(timeout=120)
        board.wait_runs(2)
    text = caller.text()
    assert text.count("Please Respond before -<<AUTO LOGOFF>>-\a") == 3
    assert "Too Many Attempts" not in text
    assert " No Response,then Auto-HangUp !" in board.events()


def test_an_unanswered_key_warns_then_logs_off(site):
    with Board(site, poll_ms=1) as board:
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        caller.expect("Logoff in 60 Seconds UNLESS Key Pressed !\a", timeout=120)
        caller.expect_closed(timeout=60)
        board.wait_runs(2)
    assert board.read("KORVOLOG.DAT").split(b"\r\n")[3] == b"HANGUP CALL"
