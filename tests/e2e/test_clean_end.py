"""The start checks the whole message base and name index only when the
last run did not end cleanly (KORVOEND.DAT): after a kill, after a step cut
off between its writes, or when a base file changed after the clean end."""

import os
import signal
import struct
import time

from lib import dialogues as d
from lib.board import Board
from lib.messages import HEADER, MARKED, header_bytes, read_header, text_record
from lib.site import make_site, set_config_line
from lib.users import add_user

CHECKED = b"bbs: no clean end of the last run"


def checks(board):
    return board.stderr_path.read_bytes().count(CHECKED)


def hang_up_at_sign_on(board):
    runs = board.runs()
    caller = board.dial()
    caller.expect("Use ANSI Color ? ")
    caller.close()
    board.wait_runs(runs + 1)


def stopped_between_runs(board):
    """Hangs a call up and stops the board in the second between its clean
    end and the next start (SIGSTOP), with the stamp written and not yet
    taken. The caller resumes it with SIGCONT."""
    caller = board.dial()
    caller.expect("Use ANSI Color ? ")
    caller.close()
    stamp = board.site / "KORVOEND.DAT"
    deadline = time.time() + 20
    while not stamp.exists():
        assert time.time() < deadline, "no clean end was stamped"
        time.sleep(0.001)
    os.killpg(board.process.pid, signal.SIGSTOP)
    assert stamp.exists(), "the next run took the stamp before the board could be stopped"


def test_only_a_start_after_an_unclean_end_checks_the_base(tmp_path):
    site = make_site(tmp_path / "site")
    board = Board(site)
    with board:
        assert checks(board) == 0            # a new site has no last run to speak of
        hang_up_at_sign_on(board)
        hang_up_at_sign_on(board)
        assert checks(board) == 0
        runs = board.runs()
        os.killpg(board.process.pid, signal.SIGKILL)
        board.process.wait(5)
        board.start(wait=False)
        board.wait_runs(runs + 1)
        assert checks(board) == 1
        # The start took the stamp away: a kill now leaves none either.
        assert not (site / "KORVOEND.DAT").exists()


def test_a_base_file_changed_after_the_clean_end_is_checked_and_repaired(tmp_path):
    site = make_site(tmp_path / "site", max_lines=5, max_msgs=6)
    with Board(site) as board:
        stopped_between_runs(board)
        try:
            # Restored from an older copy: two headers share serial and block.
            with open(site / "KORVOMSG.HDR", "r+b") as headers:
                for slot in (1, 2):
                    headers.seek((slot - 1) * HEADER)
                    headers.write(header_bytes("ANN", "ALL", 1, "Twice", 1, 0))
            with open(site / "KORVOMSG.DAT", "r+b") as lines:
                lines.write(text_record("The only line"))
        finally:
            os.killpg(board.process.pid, signal.SIGCONT)
        board.wait_runs(2)
        assert checks(board) == 1
    assert [read_header(site, slot)["serial"] for slot in (1, 2)] == [1, 0]


def test_a_hang_up_during_a_purge_leaves_the_base_whole_after_the_next_start(tmp_path):
    """The caller hangs up as stage 1 starts. Where the line reports the
    lost carrier at once (a serial modem's carrier detect), the purge stops
    at "Stage 1 completed" with its gaps open: the call ends normally, but
    the step stopped between its writes, so its end stamps nothing and the
    next start checks the base and closes them. Where the hang-up is only
    seen once the step is over, the purge is whole and the end clean.
    Either way the next run finds the even messages in order."""
    slots = 8000
    site = make_site(tmp_path / "site", max_lines=1, max_msgs=slots)
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    with open(site / "KORVOMSG.HDR", "r+b") as f:
        f.write(b"".join(header_bytes("ANN", "ALL", MARKED if n % 2 else 1, f"Number {n}", n, n - 1)
                         for n in range(1, slots + 1)))
    with open(site / "KORVOMSG.DAT", "r+b") as f:
        f.write(b"".join(text_record(f"Line {n}") for n in range(1, slots + 1)))
    set_config_line(site, 11, f" {slots + 1} ".encode())
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "the operator", "master")
        caller.key("+")
        caller.expect(d.SYSOP_PROMPT)
        caller.key("d")
        caller.answer("Do you wish to continue (Y/N) ? ", "y", line=False)
        # Stage 1 starts once the line has gone out whole.
        caller.expect("Please wait... This could take a while\r\r\n\r")
        caller.close()
        board.wait_runs(2)
        assert " ** Dropped Carrier **" in board.events()
    data = (site / "KORVOMSG.HDR").read_bytes()
    kept = [struct.unpack_from("<hh", data, slot * HEADER + 110) for slot in range(slots)]
    wanted = [(n, n - 1) for n in range(2, slots + 1, 2)]
    assert kept[:len(wanted)] == wanted
    assert not any(serial for serial, _ in kept[len(wanted):])
