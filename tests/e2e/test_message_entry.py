"""Leaving messages through the real board: the subject, addressee and
conference questions with their refusals, the numbered-line editor and its
commands, the save into the message files (checked byte by byte), the
addressee's waiting count, and the comment left at log-off."""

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
# A line of 70 characters as the word wrap at 74 leaves it.
LONG = "line five " + "x" * 59 + " "

EDIT_MENU = [
    "\u250c" + "\u2500" * 12 + "\u2524Edit Message Menu\u251c" + "\u2500" * 13 + "\u2510",
    "\u2502 (E)dit, (S)ave, (I)nsert, (D)elete, (L)ist \u2502",
    "\u2502 (R)eformat, (C)ontinue, or (A)bort Message \u2502",
    "\u2514" + "\u2500" * 44 + "\u2518",
]


def board_site(tmp_path, max_msgs):
    """Five lines a message; conference 1 for everyone, 2 for sysops only.
    The caller is JOHN DOE (level 100); MARY stands before MARY SMITH in the
    name index."""
    site = make_site(tmp_path / "site", conferences=(("General", 10), ("Elite", 5000)),
                     max_lines=5, max_msgs=max_msgs)
    add_user(site, 1, "ANNA ADMIN", "boss", 6000)
    add_user(site, 2, "JOHN DOE", "secret", 100)
    add_user(site, 3, "MARY", "pw", 100)
    add_user(site, 4, "MARY SMITH", "pw", 100)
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


def shown_line(text):
    """A line as a caller receives it: ShowMsg's line end, then its second
    one, sent after it looked for a key."""
    return text + "\r\r\n\r"


def answer(caller, prompt, reply):
    """Waits for a line prompt, types the reply; returns what came before."""
    shown = caller.expect(prompt)
    caller.line(reply)
    return shown


def command(caller, key):
    """A key at the command prompt just received; returns what came up to
    the next command prompt."""
    caller.key(key)
    return caller.expect(COMMANDS)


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


def test_messages_fill_the_base_slot_by_slot(tmp_path):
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
        caller.expect("To Save, Edit, Insert, etc. Press <CR> on BLANK line !")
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

        # A 31-character subject is refused; "sysop" in private mail ("x")
        # reaches record 1 under its stored name and raises its count.
        caller.line("s" * 31)
        caller.expect("Character Limit Exceeded, Retry")
        caller.expect(SUBJECT)
        start_message(caller, "To the sysop", "sysop", "x")
        caller.expect("Conference : Private Mail")
        type_lines(caller, ["hi"])
        save(caller)
        second = header(site, 2)
        assert (second["to"], second["conference"], second["serial"], second["block"]) == (
            field("ANNA ADMIN"), 0, 2, 1)
        assert text_records(site)[5:7] == [line_record("hi"), FREE_RECORD]
        assert read_user(site, 1)["waiting"] == 1
        assert config_lines(site)[10] == b" 3 "

        # An unknown name, a too long one, then the refused conferences.
        caller.line("Third")
        shown = answer(caller, ADDRESS, "nobody")
        shown = answer(caller, ADDRESS, "y" * 31)
        assert "Please wait.....Verifying User !" in shown
        assert "Non-User or Re-spell name.\a" in shown
        caller.expect("Character Limit Exceeded, Retry")
        caller.expect(SUBJECT)
        caller.line("Third")
        # MARY, earlier in the index, is only the start of the name typed.
        answer(caller, ADDRESS, "mary smith")
        caller.expect(CONFERENCE)
        after = {}
        for reply in ("2", "l", "9", "-1"):
            caller.line(reply)
            after[reply] = caller.expect(CONFERENCE)
        assert "Need Higher Security" in after["2"]
        listing = after["l"]
        assert "Conferences Available" in listing and "Elite" not in listing
        assert listing.index(" 0 -- Private Mail\r") < listing.index(" 1 -- General\r")
        assert "No Such Conference #" in after["9"] and "No Such Conference #" in after["-1"]
        caller.line("1")
        type_lines(caller, ["for mary"])
        save(caller)
        third = header(site, 3)
        assert (third["to"], third["serial"], third["block"]) == (field("MARY SMITH"), 3, 2)
        assert (read_user(site, 4)["waiting"], read_user(site, 3)["waiting"]) == (1, 0)

        # An empty conference answer starts over; a full base refuses.
        full = snapshot(site)
        start_message(caller, "Fourth", "", "")
        caller.expect(SUBJECT)
        start_message(caller, "Fourth", "", "1")
        caller.expect("Sorry, out of Space")
        caller.expect(d.MENU_PROMPT)
        assert snapshot(site) == full
        d.log_off(caller)
        board.wait_runs(2)
    assert [e for e in board.calls()[0] if "Mail" in e] == [
        " Entered Mail Menu", " Left Mail To ALL", " Left Mail To " + "ANNA ADMIN".ljust(30),
        " Left Mail To " + "MARY SMITH".ljust(30)]


def test_the_line_editor_and_the_comment_at_log_off(tmp_path):
    site = board_site(tmp_path, max_msgs=5)
    fresh = snapshot(site)
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        caller.key("e")
        caller.expect(SUBJECT)
        start_message(caller, "Editor", "", "1")

        # The warnings come after lines 3 and 4; line 5 ends the entry. It
        # is typed to the 74th character, inside a word: the word wraps, and
        # with no line left it is dropped, not typed into the next answer.
        after = []
        for number, text in enumerate(["line one", "line two", "line three", "line four"], 1):
            after.append(answer(caller, f"  {number}>", text))
        after.append(caller.expect("  5>"))
        caller.send(LONG + "word")
        last = caller.expect(COMMANDS)
        assert ["ONLY Two" in a for a in after] == [False, False, False, True, False]
        assert "\aONLY Two lines left !" in after[3] and "\aCaution....Last line !" in after[4]
        assert "Caution" not in "".join(after[:4]) and "  6>" not in last

        assert "Sorry......No space left" in command(caller, "c")
        assert "No space available" in command(caller, "i")
        assert command(caller, "z").startswith("Z is NOT a Valid Command")
        assert command(caller, "\r").startswith(" is NOT a Valid Command")
        shown = command(caller, "m")
        assert shown.startswith("Menu") and "\r\r\n\r".join(EDIT_MENU) in shown

        # Delete line 2 and list from 1.
        caller.key("d")
        answer(caller, "Line Number to delete => ", "2")
        assert caller.expect("Line Deleted").startswith("2\r\n\r")
        caller.expect(COMMANDS)
        caller.key("l")
        answer(caller, "Start at Line Number => ", "1")
        listing = caller.expect(COMMANDS)
        assert re.findall(r"  \d>[^\r]*", listing) == [
            "  1>line one", "  2>line three", "  3>line four", "  4>" + LONG]

        # Edit: the echo is also the prompt; a number out of range gives
        # up, the empty line 5 asks again, a blank answer keeps the line.
        caller.key("e")
        answer(caller, shown_line("Edit line") + "Edit line", "0")
        assert "Line now reads" not in caller.expect(COMMANDS)
        caller.key("e")
        answer(caller, shown_line("Edit line") + "Edit line", "5")
        answer(caller, shown_line("No such line number") + "No such line number", "3")
        caller.expect(shown_line("Line now reads : \r\n") + shown_line("line four"))
        answer(caller, shown_line("Re-type, Blank line leaves the same"), "LINE FOUR edited")
        caller.expect(COMMANDS)
        caller.key("e")
        answer(caller, shown_line("Edit line") + "Edit line", "4")
        caller.expect("line five")
        answer(caller, shown_line("Re-type, Blank line leaves the same"), "")
        caller.expect(COMMANDS)

        # Continue goes on with the freed line 5.
        caller.key("c")
        answer(caller, "  5>", "new five")
        caller.expect(COMMANDS)
        caller.key("r")
        shown = caller.expect(COMMANDS)
        assert re.findall(r"(?:line|LINE|new)[^\r]*", shown) == [
            "line one", "line three", "LINE FOUR edited", LONG, "new five"]
        assert "Use (P) or (S) to PAUSE or STOP Anytime !" in shown and "  1>" not in shown

        # Abort: "No" keeps the message, "Yes" drops it unwritten.
        caller.key("a")
        answer(caller, "Abort message ?, (Y/N) => ", "")
        assert caller.expect(COMMANDS).startswith("No")
        caller.key("a")
        caller.expect("Abort message ?, (Y/N) => ")
        caller.key("y")
        caller.expect("Yes")
        caller.expect(SUBJECT)
        assert snapshot(site) == fresh

        # Insert before line 2 of three, saved: one, a space, two, three.
        start_message(caller, "Insert", "", "1")
        type_lines(caller, ["one", "two", "three"])
        caller.key("i")
        answer(caller, "Insert New Line before Line #: => ", "2")
        caller.expect("Line inserted")
        caller.expect(COMMANDS)
        save(caller)
        assert header(site, 1)["block"] == 0
        assert text_records(site)[:5] == [line_record(t) for t in ("one", " ", "two", "three")] \
            + [FREE_RECORD]

        # Delete line 2 of three, saved: one, three.
        start_message(caller, "Delete", "", "1")
        type_lines(caller, ["one", "two", "three"])
        caller.key("d")
        answer(caller, "Line Number to delete => ", "2")
        caller.expect("Line Deleted")
        caller.expect(COMMANDS)
        save(caller)
        assert text_records(site)[5:10] == [line_record("one"), line_record("three")] \
            + [FREE_RECORD] * 3

        # A message whose every line was deleted is not saved: its block
        # would look free to the next message.
        before = snapshot(site)
        start_message(caller, "Emptied", "", "1")
        type_lines(caller, ["gone"])
        caller.key("d")
        answer(caller, "Line Number to delete => ", "1")
        caller.expect(COMMANDS)
        assert "Sorry......Nothing to Save" in command(caller, "s")
        caller.key("a")
        caller.answer("Abort message ?, (Y/N) => ", "y", line=False)
        caller.expect(SUBJECT)
        assert snapshot(site) == before

        # An empty first line leaves without writing; then the main menu.
        start_message(caller, "Nothing", "", "1")
        answer(caller, "  1>", "")
        caller.expect(SUBJECT)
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
    comment = header(site, 3)
    assert (comment["to"], comment["subject"], comment["conference"], comment["serial"]) == (
        field("ANNA ADMIN"), field("Comment"), 0, 3)
    assert text_records(site)[10] == line_record("Please add games")
    assert read_user(site, 1)["waiting"] == 1
    assert config_lines(site)[10] == b" 4 "
    events = board.calls()[0]
    assert events[-2:] == [" Left Mail To " + "ANNA ADMIN".ljust(30), " GoodBy/SignOff"]
    assert events.count(" Left Mail To ALL") == 2
