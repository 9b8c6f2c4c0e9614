"""States that a crash between (or inside) the writes of a purge leaves in
the message base, found by killing the board at random moments: the next
start finishes what was cut off, and no caller is shown a mixed message."""

import os
import subprocess

from lib import dialogues as d
from lib.board import Board
from lib.messages import HEADER, TEXT, Message, put_messages, read_header, text_record
from lib.site import make_site
from lib.users import RECORD, add_user, user_record

MAX_LINES = 5


def save_message(caller, subject, lines):
    caller.key("e")
    caller.answer("<CR> to Exit to Main => ", subject)
    caller.answer("(CR=ALL)] => ", "")
    caller.answer("(0=Private)]=> ", "1")
    for number, line in enumerate(lines, start=1):
        caller.answer(f" {number}>", line)
    caller.answer(f" {len(lines) + 1}>", "")
    caller.answer("M=Menu ]=> ", "s", line=False)
    caller.expect("Message saved")
    caller.answer("<CR> to Exit to Main => ", "")
    caller.expect(d.MENU_PROMPT)


def test_a_compaction_cut_off_is_finished_by_the_next_start(tmp_path):
    site = make_site(tmp_path / "site", max_lines=MAX_LINES, max_msgs=6)
    put_messages(site, [Message("ANN", "ALL", 1, f"Number {n}") for n in range(1, 5)],
                 max_lines=MAX_LINES)
    # The purge had freed message 2 and stopped before moving 3 and 4 down.
    with open(site / "KORVOMSG.HDR", "r+b") as headers:
        headers.seek(1 * HEADER + 110)
        headers.write(b"\0\0")
    with open(site / "KORVOMSG.DAT", "r+b") as lines:
        lines.seek(1 * MAX_LINES * TEXT)
        lines.write(b"\xff" * (MAX_LINES * TEXT))
    add_user(site, 1, "ANN", "pw", 10)
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "ann", "pw")
        # The statistics pass stops at the first unused slot: all three count.
        caller.key("m")
        caller.expect("Messages start at #1 and end at # 3")
        caller.close()
    moved = [read_header(site, slot) for slot in range(1, 7)]
    assert [h["serial"] for h in moved] == [1, 3, 4, 0, 0, 0]
    assert [h["block"] for h in moved[:3]] == [0, 2, 3]
    assert [h["subject"].rstrip() for h in moved[:3]] == [b"Number 1", b"Number 3", b"Number 4"]


def test_lines_left_in_a_block_whose_freeing_was_cut_off_never_join_a_new_message(tmp_path):
    site = make_site(tmp_path / "site", max_lines=MAX_LINES, max_msgs=4)
    # Block 0 reads as free (its first record is), but the freeing stopped
    # before its third record.
    with open(site / "KORVOMSG.DAT", "r+b") as lines:
        lines.seek(2 * TEXT)
        lines.write(text_record("a line of the message freed before"))
    add_user(site, 1, "ANN", "pw", 10)
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "ann", "pw")
        save_message(caller, "Fresh", ["the only line"])
        caller.key("m")               # the statistics find the new message
        d.through_statistics(caller)
        caller.expect(d.MENU_PROMPT)
        caller.key("r")
        caller.answer("<CR>=Quit => ", "g", line=False)
        caller.answer("(or <CR>/Exit) => ", "1")
        shown = caller.expect("Enter Your Choice => ")
        caller.close()
    assert "the only line" in shown and "freed before" not in shown
    assert read_header(site, 1)["block"] == 0
    block = (site / "KORVOMSG.DAT").read_bytes()[:MAX_LINES * TEXT]
    assert block == text_record("the only line") + b"\xff" * ((MAX_LINES - 1) * TEXT)


def test_a_registration_cut_off_before_its_index_entry_is_completed_by_the_next_start(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    # The record of a second user was written, the index entry not.
    with open(site / "KORVOUSR.HDR", "r+b") as users:
        users.seek(RECORD)
        users.write(user_record("ANN SMITH", "PW", 10))
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "ann smith", "pw")
        d.log_off(caller)
        board.wait_runs(2)
    assert (site / "KORVOUSR.REF").read_bytes() == b"THE OPERATOR\r\n 1 \r\nANN SMITH\r\n 2 \r\n"


def test_a_deletion_cut_off_before_the_index_was_rewritten_is_finished_by_the_next_start(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    add_user(site, 2, "JOE CALLER", "pw", 100)
    add_user(site, 3, "ANN SMITH", "pw", 100)
    # The editor freed record 2 (level 0); the index still names it.
    with open(site / "KORVOUSR.HDR", "r+b") as users:
        users.seek(RECORD)
        users.write(user_record("JOE CALLER", "pw", 0))
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, "joe caller")
        # Not a level-0 logon into a freed record: the name is gone.
        caller.expect("No Record on File")
        caller.close()
    assert (site / "KORVOUSR.REF").read_bytes() == (b"THE OPERATOR\r\n 1 \r\n"
                                                     b"ANN SMITH\r\n 3 \r\n")


def dead_process_id():
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


def test_the_start_removes_temporary_files_of_rewrites_nobody_is_writing(tmp_path):
    site = make_site(tmp_path / "site")
    killed = f"KORVOCON.DAT.~{dead_process_id()}.0"
    # A live process's rewrite in progress stays (the test itself stands in).
    writing = f"FILESDIR.TXT.~{os.getpid()}.0"
    for name in (killed, writing, "KORVOCFG.DAT.~notes"):
        (site / name).write_bytes(b"x")
    with Board(site) as board:
        assert not (site / killed).exists()
        # A restart runs in the same process: what the run before it left
        # is this process's own and goes too.
        own = f"KORVOCFG.DAT.~{board.process.pid}.0"
        (site / own).write_bytes(b"x")
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        caller.close()
        board.wait_runs(2)
        assert not (site / own).exists()
    assert (site / writing).exists() and (site / "KORVOCFG.DAT.~notes").exists()
    stderr = board.read("bbs.stderr").decode()
    assert f"bbs: {killed} removed" in stderr and f"bbs: {own} removed" in stderr
