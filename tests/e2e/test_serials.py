"""Message serials across the top of their 16-bit field, through the real
board: callers save messages past serial 32,767, the start finishes a
renumbering a crash cut off and mends a base whose serials stood still at
32,767, and bbscheck agrees with the board. The rules of the renumbering
(each cut-off point, shared serials, the marks) are tested in-process
(bbs/messages/serial_renumbering_test.cpp, formats/serial_renumbering_test.cpp)."""

import re
import subprocess

from lib import dialogues as d
from lib.board import Board
from lib.messages import Message, put_messages, read_header
from lib.site import BUILD, TOOLS, config_lines, make_site
from lib.users import add_user, read_user

MAX_LINES = 5
RENUMBERED = " Mssg Serials Renumbered, Next #"
SELECT = "Select (G)lobal/(S)elective Search, <CR>=Quit => "
CHOICE = "Enter Your Choice => "


def site_with(tmp_path, serials, marks, next_msg=None):
    """Public messages of the given serials in slots 1, 2, ...; users ANN
    ADAMS, BOB BROWN, ... with the given new-mail marks."""
    site = make_site(tmp_path / "site", max_lines=MAX_LINES, max_msgs=20)
    for record, (name, mark) in enumerate(marks.items(), start=1):
        add_user(site, record, name, "pw", 20, ref=mark)
    put_messages(site, [Message("BOB BROWN", "ALL", 1, f"Old {n}", serial=serial)
                        for n, serial in enumerate(serials, start=1)], max_lines=MAX_LINES)
    if next_msg is not None:
        lines = config_lines(site)
        lines[10] = f" {next_msg} ".encode()
        (site / "KORVOCFG.DAT").write_bytes(b"".join(line + b"\r\n" for line in lines))
    return site


def serials(site, slots):
    return [read_header(site, slot)["serial"] for slot in range(1, slots + 1)]


def counter(site):
    return int(config_lines(site)[10])


def new_since_last_logon(caller):
    return int(re.search(r"New Messages Since Last Logon  : ?(\d+)", caller.text()).group(1))


def save_public_message(caller, subject):
    """From the message entry's subject prompt through the save, back to it."""
    caller.answer("<CR> to Exit to Main => ", subject)
    caller.answer("(CR=ALL)] => ", "")
    caller.answer("(0=Private)]=> ", "1")
    caller.answer("1>", f"The text of {subject}")
    caller.answer("2>", "")
    caller.answer("M=Menu ]=> ", "s", line=False)
    caller.expect("Message saved")


def header_findings(site):
    """bbscheck's findings on the message base and its counter, each with
    its fix."""
    result = subprocess.run([str(BUILD / "bbscheck")], cwd=site, env={"PATH": str(TOOLS)},
                            capture_output=True, timeout=60)
    findings = []
    for line in result.stdout.decode("cp437").splitlines():
        if not line.startswith(" "):
            findings.append(line)
        elif findings:
            findings[-1] += line
    return [finding for finding in findings
            if finding.startswith(("KORVOMSG.HDR", "KORVOCFG.DAT", "KORVOSER.DAT"))]


def test_callers_save_past_32767_and_each_sees_as_new_what_came_after_his_call(tmp_path):
    # ANN saw everything; BOB saw the first message only.
    site = site_with(tmp_path, [32764, 32765, 32766], {"ANN ADAMS": 32767, "BOB BROWN": 32765})
    assert counter(site) == 32767
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "ann adams")
        assert new_since_last_logon(caller) == 0
        caller.key("e")
        save_public_message(caller, "Four")       # serial 32767: the serials start again
        save_public_message(caller, "Five")
        caller.answer("<CR> to Exit to Main => ", "")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)
        assert header_findings(site) == []
        assert serials(site, 6) == [1, 2, 3, 4, 5, 0]
        assert counter(site) == 6
        assert read_user(site, 1)["ref"] == 6 and read_user(site, 2)["ref"] == 2
        assert board.events().count(RENUMBERED + "5") == 1
        assert not (site / "KORVOSER.DAT").exists()

        # BOB's new mail: the four messages after his last call, from Old 2 on.
        caller = d.dial_and_log_on(board, "bob brown")
        assert new_since_last_logon(caller) == 4
        caller.key("n")
        caller.answer(SELECT, "g", line=False)
        shown = caller.expect(CHOICE)
        assert "Msg Number : 2\r" in shown and "Subject    : Old 2\r" in shown
        caller.key("s")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(3)

        caller = d.dial_and_log_on(board, "ann adams")
        assert new_since_last_logon(caller) == 0
        caller.close()
    assert read_user(site, 2)["ref"] == 6
    assert [e for e in board.events() if e.startswith(RENUMBERED)] == [RENUMBERED + "5"]


def test_a_base_whose_serials_stood_at_32767_is_renumbered_by_the_start(tmp_path):
    # Three messages share 32767; ANN's last call ended with the counter there.
    site = site_with(tmp_path, [32765, 32766, 32767, 32767, 32767], {"ANN ADAMS": 32767},
                     next_msg=32790)
    before = header_findings(site)
    assert any("have the same serial 32767" in line for line in before), before
    assert any("the next serial would pass 32767" in line for line in before), before
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "ann adams")
        assert new_since_last_logon(caller) == 3
        caller.close()
    assert serials(site, 6) == [1, 2, 3, 4, 5, 0]
    assert [read_header(site, slot)["block"] for slot in range(1, 6)] == [0, 1, 2, 3, 4]
    assert counter(site) == 6 and read_user(site, 1)["ref"] == 3
    assert "cleared" not in board.journal() and "renumbering" in board.journal()
    assert header_findings(site) == []


def test_the_start_finishes_a_renumbering_a_crash_cut_off(tmp_path):
    site = site_with(tmp_path, [32765, 32766, 32767], {"ANN ADAMS": 32766, "BOB BROWN": 1},
                     next_msg=32767)
    # Killed after its plan and the first header were written.
    (site / "KORVOSER.DAT").write_bytes(b"MSG 1 32765 1\r\nMSG 2 32766 2\r\nMSG 3 32767 3\r\n"
                                        b"USER 1 32766\r\nUSER 2 1\r\nEND\r\n")
    with open(site / "KORVOMSG.HDR", "r+b") as headers:
        headers.seek(110)
        headers.write(b"\x01\x00")
    assert any("it finishes the renumbering" in line for line in header_findings(site))
    with Board(site) as board:
        board.wait_runs(1)
    assert serials(site, 4) == [1, 2, 3, 0]
    assert counter(site) == 4
    assert read_user(site, 1)["ref"] == 2 and read_user(site, 2)["ref"] == 1
    assert not (site / "KORVOSER.DAT").exists()
    assert "renumbering of the message serials that the last run began is finished" in board.journal()
    assert header_findings(site) == []
