"""Leaving messages through the real board: a message saved into the
message files (checked byte by byte) and the comment left at log-off, whose
save the good-bye follows. The questions with their refusals, the
numbered-line editor and its commands, the full base and the addressee's
waiting count are tested in-process (bbs/messages/message_entry_test.cpp)."""

import re
import struct

from lib import dialogues as d
from lib.board import Board
from lib.site import config_lines, make_site
from lib.users import add_user, read_user

SUBJECT = "Subject of Message: or <CR> to Exit to Main => "
ADDRESS = "Address To: [Examp:SYSOP/JOHN DOE/(CR=ALL)] => "
CONFERENCE = "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> "
COMMANDS = "Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> "
HEADER, TEXT = 114, 80
FREE_RECORD = b"\xff" * TEXT


def board_site(tmp_path, max_msgs):
    """Five lines a message; conference 1 for everyone, 2 for sysops only.
    The caller is JOHN DOE (level 100), the sysop ANNA ADMIN."""
    site = make_site(tmp_path / "site", conferences=(("General", 10), ("Elite", 5000)),
                     max_lines=5, max_msgs=max_msgs)
    add_user(site, 1, "ANNA ADMIN", "boss", 6000)
    add_user(site, 2, "JOHN DOE", "secret", 100)
    return site


def header(site, slot):
    data = (site / "KORVOMSG.HDR").read_bytes()[(slot - 1) * HEADER:slot * HEADER]
    conference, = struct.unpack_from("<h", data, 78)
    serial, block = struct.unpack_from("<hh", data, 110)
    return {"from": data[0:30], "to": data[30:60], "date": data[60:70].decode(),
            "time": data[70:78].decode(), "conference": conference, "subject": data[80:110],
            "serial": serial, "block": block}


def text_records(site):
    data = (site / "KORVOMSG.DAT").read_bytes()
    return [data[at:at + TEXT] for at in range(0, len(data), TEXT)]


def line_record(text):
    return (text.encode("cp437") + b"\r").ljust(TEXT, b" ")


def field(text):
    return text.encode("cp437").ljust(30, b" ")


def snapshot(site):
    return {name: (site / name).read_bytes()
            for name in ("KORVOMSG.HDR", "KORVOMSG.DAT", "KORVOCFG.DAT", "KORVOUSR.HDR")}


def answer(caller, prompt, reply):
    """Waits for a line prompt, types the reply; returns what came before."""
    shown = caller.expect(prompt)
    caller.line(reply)
    return shown


def type_lines(caller, lines):
    """Types the lines and the blank line that ends them at the line prompts
    1, 2, ...; returns what came up to the command prompt."""
    for number, text in enumerate(lines + [""], start=1):
        answer(caller, f" {number:2d}>", text)
    return caller.expect(COMMANDS)


def start_message(caller, subject, addressee, conference):
    """From the subject prompt just received to the conference answer."""
    caller.line(subject)
    answer(caller, ADDRESS, addressee)
    answer(caller, CONFERENCE, conference)


def save(caller):
    """S at the command prompt just received; waits for the subject prompt
    of the next message, so the files are written."""
    caller.key("s")
    shown = caller.expect(SUBJECT)
    assert re.search(r"Saving \.\.\.\..*Please Wait \.\.\.\.\..*Message saved", shown, re.S), shown


def test_a_message_and_the_comment_at_log_off(tmp_path):
    site = board_site(tmp_path, max_msgs=3)
    fresh = snapshot(site)
    assert config_lines(site)[10] == b" 1 "
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        caller.key("e")
        caller.expect("Enter Mail")
        caller.expect(SUBJECT)

        # To ALL in conference 1: slot 1, block 0, records 1 and 2.
        start_message(caller, "Hello all", "", "1")
        caller.expect("Conference : General")
        caller.expect("Begin Your Message :  5 Lines Max, 74 Chars. per Line")
        type_lines(caller, ["first line", "second line"])
        save(caller)
        first = header(site, 1)
        assert (first["from"], first["to"], first["subject"]) == (
            field("JOHN DOE"), field("ALL"), field("Hello all"))
        assert re.fullmatch(r"\d\d-\d\d-\d{4}", first["date"])
        assert re.fullmatch(r"\d\d:\d\d:\d\d", first["time"])
        assert (first["conference"], first["serial"], first["block"]) == (1, 1, 0)
        now = snapshot(site)
        assert now["KORVOMSG.HDR"][HEADER:] == fresh["KORVOMSG.HDR"][HEADER:]
        records = text_records(site)
        assert records[:2] == [line_record("first line"), line_record("second line")]
        assert records[2:] == [FREE_RECORD] * 13
        assert config_lines(site)[10] == b" 2 "
        assert [l for i, l in enumerate(config_lines(site)) if i != 10] == \
               [l for i, l in enumerate(fresh["KORVOCFG.DAT"].split(b"\r\n")[:-1]) if i != 10]
        assert now["KORVOUSR.HDR"] == fresh["KORVOUSR.HDR"]
        caller.line("")
        caller.expect(d.MENU_PROMPT)

        # The comment at log-off goes to the sysop, then the good-bye.
        caller.key("g")
        caller.answer(d.LOGOFF_QUESTION, "y", line=False)
        caller.expect("Yes")
        answer(caller, CONFERENCE, "0")
        type_lines(caller, ["Please add games"])
        caller.key("s")
        caller.expect("Message saved")
        caller.expect("Good-Bye an 73's : JOHN DOE")
        caller.expect_closed()
        board.wait_runs(2)
    comment = header(site, 2)
    assert (comment["to"], comment["subject"], comment["conference"], comment["serial"]) == (
        field("ANNA ADMIN"), field("Comment"), 0, 2)
    assert text_records(site)[5:7] == [line_record("Please add games"), FREE_RECORD]
    assert read_user(site, 1)["waiting"] == 1
    assert config_lines(site)[10] == b" 3 "
    assert [e for e in board.calls()[0] if "Mail" in e] == [
        " Entered Mail Menu", " Left Mail To ALL", " Left Mail To " + "ANNA ADMIN".ljust(30)]
    assert board.calls()[0][-1] == " GoodBy/SignOff"
