"""One board at a time on a site: a second board, or bbssetup, refuses a
data directory that a live board holds, across that board's restarts and
until it ends however it ends; the line switch still works beside it. A
copied site that still names the original data directory says so."""

import os
import shutil
import signal
import subprocess

from lib import dialogues as d
from lib.board import Board
from lib.console import ConsoleBoard
from lib.site import BUILD, make_site, setup_answers

SITE_HELD = 69
SITE_FILES = ("KORVOCFG.DAT", "KORVOMOD.CFG", "KORVOUSR.HDR", "KORVOMSG.HDR", "KORVOMSG.DAT", "KORVOCON.DAT")


def refused(site, holder):
    """Starts a second board in `site`; it must end at once with its own
    status and one message naming the holder's pid."""
    second = Board(site)
    second.stderr_path = site.parent / f"second-{second.port}.stderr"
    second.start(wait=False)
    assert second.wait_exit(5) == SITE_HELD
    lines = second.journal().splitlines()
    assert len(lines) == 1 and f"(pid {holder.process.pid}) has the data directory" in lines[0], lines
    return lines[0]


def hang_up_at_sign_on(board):
    runs = board.runs()
    caller = board.dial(source="127.0.0.2")
    d.sign_on(caller)
    caller.close()
    board.wait_runs(runs + 1)


def test_a_second_board_is_refused_while_the_first_lives(tmp_path):
    site = make_site(tmp_path / "site")
    first = Board(site).start()
    try:
        assert "exit status 69" in refused(site, first)
        hang_up_at_sign_on(first)        # the first board restarts, still holding the site
        refused(site, first)
        assert first.runs() == 2
        os.killpg(first.process.pid, signal.SIGKILL)
        first.process.wait(5)
    finally:
        first.stop()
    # The lock went with the killed process.
    with Board(site) as again:
        hang_up_at_sign_on(again)


def test_bbssetup_refuses_a_held_site_and_the_line_switch_still_works(tmp_path):
    site = make_site(tmp_path / "site")
    before = {name: (site / name).read_bytes() for name in SITE_FILES}
    with Board(site) as board:
        setup = subprocess.run([str(BUILD / "bbssetup")], cwd=site, input=setup_answers(site).encode("cp437"),
                               capture_output=True, timeout=60)
        assert setup.returncode == SITE_HELD, setup
        assert f"(pid {board.process.pid}) has this site".encode() in setup.stderr
        assert {name: (site / name).read_bytes() for name in SITE_FILES} == before
        for switch in ("--busy", "--answer"):
            assert subprocess.run([str(BUILD / "bbs"), switch], cwd=site, capture_output=True,
                                  timeout=10).returncode == 0
        hang_up_at_sign_on(board)


def test_a_copied_site_naming_the_original_data_directory_says_so(tmp_path):
    original = make_site(tmp_path / "site")
    copy = tmp_path / "copy"
    shutil.copytree(original, copy)
    with Board(original) as board:
        assert "or give this site a data directory of its own" in refused(copy, board)
    board = Board(copy).start(wait=False)
    with board:
        board.site = original           # where its runs are logged, after the original's one
        board.wait_runs(2)
        hang_up_at_sign_on(board)
        warnings = [line for line in board.journal().splitlines() if "not this directory" in line]
    # Said once for the program, not at every restart.
    assert warnings == [f"bbs: DATADIR (line 9 of KORVOCFG.DAT) names {original}, not this directory {copy}: "
                        f"the calls read and write the users, messages and logs there. "
                        f"For a site of its own change line 9 to {copy}"], warnings


def test_the_waiting_screen_of_a_copied_site_names_the_data_directory(tmp_path):
    original = make_site(tmp_path / "s")
    copy = tmp_path / "c"
    shutil.copytree(original, copy)
    board = ConsoleBoard(copy).start(wait=False)
    try:
        board.site = original           # where its runs are logged
        board.wait_runs(1)
        board.wait_screen("Now Waiting for a Call")
        assert board.row(12).startswith(f"DATADIR is not this directory: calls write to {original}"[:80])
    finally:
        board.stop()
