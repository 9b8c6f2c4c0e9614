"""1,000 scripted calls in a row, spread over several boards that run side
by side (each board takes its calls one after another): registrations,
logons, messages, mail reading, purges, good-byes, dropped carriers, BUSY
callers, refused registrations and security violations. Afterwards every
file of each board must be consistent with what its callers did, and the
board's process must not have grown.

    KORVO_SOAK_CALLS=1000 KORVO_SOAK_BOARDS=8 python3 -m pytest -n 8 tests/soak/test_soak.py
"""

import os
import random
import subprocess
from pathlib import Path

import pytest

import sitecheck
from calls import SELECT_PROMPT, Script, call_kinds
from lib.board import Board, install_sample_screens
from lib.site import BUILD, TOOLS, make_site

CALLS = int(os.environ.get("KORVO_SOAK_CALLS", "1000"))
BOARDS = int(os.environ.get("KORVO_SOAK_BOARDS", "8"))
# Samples of the process taken before this many calls are the warm-up.
WARM_UP = 5
# The resident size may wander by a few pages between runs of the same program.
RSS_SLACK_KB = 512


def calls_of(board_number):
    return CALLS // BOARDS + (1 if board_number < CALLS % BOARDS else 0)


def process_sample(pid):
    status = Path(f"/proc/{pid}/status").read_text()
    rss = next(int(line.split()[1]) for line in status.splitlines() if line.startswith("VmRSS:"))
    return rss, len(os.listdir(f"/proc/{pid}/fd"))


def bbscheck(site):
    """The board's own read-only site check, with the board's tools on the PATH."""
    env = dict(os.environ, PATH=f"{TOOLS}:{os.environ['PATH']}")
    return subprocess.run([str(BUILD / "bbscheck")], cwd=site, env=env, capture_output=True,
                          text=True, check=False)


@pytest.mark.parametrize("board_number", range(BOARDS))
def test_calls_in_a_row_leave_every_file_consistent(tmp_path, board_number):
    count = calls_of(board_number)
    if count == 0:
        pytest.skip("no calls for this board")
    site = make_site(tmp_path / "site", max_lines=5, max_msgs=400, max_users=400)
    install_sample_screens(site)
    script = Script(board_number, random.Random(1000 + board_number))
    start = sitecheck.read_site(site)
    callers_before = len(start.callers()[0])
    samples = []
    with Board(site) as board:
        pid = board.process.pid
        for number, kind in enumerate(call_kinds(script.rng, count), start=1):
            script.call(board, kind)
            board.wait_runs(1 + number)
            samples.append(process_sample(pid))
        # Every restart executes the program again in the same process.
        assert board.process.pid == pid and board.process.poll() is None

        state = sitecheck.read_site(site)
        assert sitecheck.whole_file_problems(state) == []
        assert sitecheck.message_base_problems(state) == []
        assert sitecheck.index_problems(state) == []
        assert sorted(state.user_records())[0][1] == script.operator
        assert set(script.users) == {name for _, name, _ in state.user_records()}

        assert state.caller_number - start.caller_number == script.logoffs
        callers, whole = state.callers()
        assert whole and len(callers) - callers_before == script.logoffs

        expected = {subject: (m.sender, m.to, -1 if m.marked else m.conference, m.lines)
                    for subject, m in script.messages.items()}
        assert sitecheck.messages(state) == expected
        check = bbscheck(site)
        assert check.returncode == 0, check.stdout + check.stderr

        # Last, the reader's view: the operator reads every message.
        caller = board.dial()
        script.log_on(caller, script.operator)
        caller.key("r")
        caller.answer(SELECT_PROMPT, "g", line=False)
        caller.answer("(or <CR>/Exit) => ", "1")
        shown_before = caller.mark
        script.read_until_menu(caller, script.operator)
        shown = caller.text(shown_before).count("Subject    : ")
        assert shown == len(expected)
        caller.close()

    warm = [rss for rss, _ in samples[WARM_UP:WARM_UP + 5]] or [samples[0][0]]
    late = [rss for rss, _ in samples[-5:]]
    assert min(late) <= max(warm) + RSS_SLACK_KB, f"resident size grew: {samples}"
    assert len({fds for _, fds in samples}) == 1, f"open descriptors changed: {samples}"
    print(f"board {board_number}: {count} calls, {script.logoffs} log-offs, "
          f"{script.busy_callers} BUSY callers, {len(expected)} messages kept, "
          f"VmRSS {samples[0][0]}-{max(r for r, _ in samples)} kB")
