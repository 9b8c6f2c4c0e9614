"""Message upkeep through the real board: the delete of one message by its
addressee or a sysop, the sysop's purge, header editor and mark-old pass.
KORVOMSG.HDR and KORVOMSG.DAT are checked byte by byte."""

import struct

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.messages import HEADER, MARKED, PRIVATE, TEXT, Message, put_messages, with_conference
from lib.site import make_site
from lib.users import add_user

LINE = "\r\r\n\r"
LINES = 4            # lines of a message block
FREE = b"\xff" * TEXT * LINES
HEADER_PROMPT = "Message Header Number to Edit => "
FIELD_PROMPT = "Line Number, (L)ist, (S)ave, or (Q)uit => "
MARK_PROMPT = "Mark to Delete Msgs On or Before :(MM-DD-YYYY) > "
CONTINUE = "Do you wish to continue (Y/N) ? "
STAGE_2 = "Stage 2 completed...... Returning to BBS"


def site_with(tmp_path, messages, max_msgs=5):
    site = make_site(tmp_path / "site", max_lines=LINES, max_msgs=max_msgs)
    add_user(site, 1, "THE OPERATOR", "pw", 6000)
    add_user(site, 2, "ANN ADAMS", "pw", 20)
    put_messages(site, messages, max_lines=LINES)
    return site


def sysop_menu(board):
    caller = d.dial_and_log_on(board, "the operator")
    caller.key("+")
    caller.expect(d.SYSOP_PROMPT)
    return caller


def slot(data, number):
    return data[(number - 1) * HEADER:number * HEADER]


def block(data, number):
    return data[number * LINES * TEXT:(number + 1) * LINES * TEXT]


def with_block(data, number, contents):
    at = number * LINES * TEXT
    return data[:at] + contents + data[at + len(contents):]


def cleared(header):
    """A header after the purge freed it: no serial, conference 0, no sender
    or addressee; date, time, subject and block kept."""
    return (b" " * 60 + header[60:78] + struct.pack("<h", 0) + header[80:110]
            + struct.pack("<h", 0) + header[112:114])


def unused(header):
    """A slot a message moved away from: serial and conference 0."""
    return header[:78] + struct.pack("<h", 0) + header[80:110] + struct.pack("<h", 0) + header[112:]


def purge(caller, stage_2):
    caller.key("d")
    caller.answer(CONTINUE, "y", line=False)
    shown = caller.expect(d.SYSOP_PROMPT)
    assert shown.startswith("Yes" + LINE + "Please wait... This could take a while" + LINE
                            + "Stage 1 completed ..... Please Wait" + LINE)
    assert (STAGE_2 in shown) == stage_2
    return shown


def highest_shown(caller):
    """The highest message number as the header editor states it."""
    caller.key("m")
    shown = caller.expect(HEADER_PROMPT)
    caller.line("")
    caller.expect(d.SYSOP_PROMPT)
    return shown.split("Messages start at #1 and end at #", 1)[1].split("\r\n", 1)[0]


MESSAGES = [
    Message("ANN ADAMS", "ALL", 1, "First", ["One", "of five"], date="01-02-1991"),
    Message("BOB BROWN", "ALL", MARKED, "Second", ["Two"]),
    Message("ANN ADAMS", "BOB BROWN", PRIVATE, "Third", ["Three"], date="01-02-1991"),
    Message("BOB BROWN", "ALL", MARKED, "Fourth", ["Four"]),
    Message("CARL", "ALL", 1, "Fifth", ["Five", "and last"], date="06-15-1990"),
]


def test_the_purge_compacts_the_headers_and_frees_the_marked_blocks_only(tmp_path):
    site = site_with(tmp_path, MESSAGES)
    headers = (site / "KORVOMSG.HDR").read_bytes()
    text = (site / "KORVOMSG.DAT").read_bytes()
    old = [None] + [slot(headers, n) for n in range(1, 6)]
    with Board(site) as board:
        caller = sysop_menu(board)
        caller.key("d")
        assert caller.expect(CONTINUE).startswith(
            "Delete Mail" + LINE + "This command will delete all messages" + LINE
            + "that have been flagged for deletion" + LINE)
        caller.key("n")
        assert caller.expect(d.SYSOP_PROMPT).startswith("No" + LINE)
        assert board.read("KORVOMSG.HDR") == headers

        # Old 1, 3 and 5 move up with their serials and blocks; the slots
        # left behind have serial 0; the texts of 2 and 4 are freed.
        purge(caller, stage_2=False)
        after = board.read("KORVOMSG.HDR")
        assert after == (old[1] + old[3] + old[5] + cleared(old[4]) + unused(old[5]))
        assert board.read("KORVOMSG.DAT") == with_block(with_block(text, 1, FREE), 3, FREE)
        assert highest_shown(caller) == " 3"

        # Slot 5 still names block 4, the text of the message now in slot 3.
        # Old 5 gets a later date; the mark-old pass then marks slot 5 and
        # slot 4 (their dates are old) and the next purge must not free
        # block 4 through the unused slot.
        caller.key("m")
        caller.answer(HEADER_PROMPT, "3")
        caller.answer(FIELD_PROMPT, "3", line=False)
        caller.answer("Date     : ", "01-02-1991")
        caller.answer(FIELD_PROMPT, "s", line=False)
        caller.expect(d.SYSOP_PROMPT)
        caller.key("t")
        caller.answer(MARK_PROMPT, "12-31-1990")
        caller.answer("Are you sure (Y/N) ? ", "y", line=False)
        caller.expect(d.SYSOP_PROMPT)
        redated = old[5][:60] + b"01-02-1991" + old[5][70:]
        assert board.read("KORVOMSG.HDR") == with_conference(with_conference(
            old[1] + old[3] + redated + cleared(old[4]) + unused(old[5]), 4, MARKED), 5, MARKED)
        purge(caller, stage_2=False)
        assert board.read("KORVOMSG.HDR") == (old[1] + old[3] + redated + cleared(old[4])
                                              + cleared(unused(old[5])))
        assert board.read("KORVOMSG.DAT") == with_block(with_block(text, 1, FREE), 3, FREE)
        assert highest_shown(caller) == " 3"
        caller.close()
    assert board.events().count(" Sysop Delete Messages") == 3


@pytest.mark.parametrize("last_marked", [False, True])
def test_stage_2_ends_with_its_line_only_when_the_last_slot_is_in_use(tmp_path, last_marked):
    messages = [Message("ANN ADAMS", "ALL", 1, f"Number {n}") for n in range(1, 6)]
    if last_marked:
        messages[4].conference = MARKED
    site = site_with(tmp_path, messages)
    headers = (site / "KORVOMSG.HDR").read_bytes()
    text = (site / "KORVOMSG.DAT").read_bytes()
    with Board(site) as board:
        caller = sysop_menu(board)
        purge(caller, stage_2=not last_marked)
        assert highest_shown(caller) == (" 4" if last_marked else " 5")
        caller.close()
    if last_marked:
        headers = headers[:4 * HEADER] + cleared(slot(headers, 5))
        text = with_block(text, 4, FREE)
    assert board.read("KORVOMSG.HDR") == headers
    assert board.read("KORVOMSG.DAT") == text


def test_the_header_editor_marks_with_minus_one_and_quit_drops_changes(tmp_path):
    site = site_with(tmp_path, MESSAGES[:3], max_msgs=5)
    headers = (site / "KORVOMSG.HDR").read_bytes()
    with Board(site) as board:
        caller = sysop_menu(board)
        for number in ("0", "6"):      # outside the slots: back to the menu
            caller.key("m")
            caller.answer(HEADER_PROMPT, number)
            caller.expect(d.SYSOP_PROMPT)
        caller.key("m")
        assert caller.expect(HEADER_PROMPT).startswith(
            "Edit Mssg Hdr" + LINE + "Messages start at #1 and end at # 3\r\n")
        caller.line("4")               # an unused slot
        caller.expect(" " + LINE + "No such message\a" + LINE)
        caller.answer(HEADER_PROMPT, "3")
        shown = caller.expect(FIELD_PROMPT)
        assert shown == ("3\r\n\r" + LINE.join([
            " ", "    Message   #: 3", "(1) From       : ANN ADAMS", "(2) To         : BOB BROWN",
            "(3) Date       : 01-02-1991", "(4) Time       : 12:34:56",
            "(5) Conference : Private Mail", "(6) Subject    : Third",
            "    Reference #: 3", " ", FIELD_PROMPT]))
        caller.key("7")
        assert caller.expect(FIELD_PROMPT) == " " + LINE + FIELD_PROMPT
        for key, prompt, reply in [("1", "From     : ", "nobody"), ("2", "To       : ", "x"),
                                   ("4", "Time     : ", "01:02:03"), ("6", "Subject  : ", "Mixed Case"),
                                   ("5", "Confernc.: ", "1")]:
            caller.key(key)
            caller.answer(prompt, reply)
            caller.expect(FIELD_PROMPT)
        caller.key("l")
        shown = caller.expect(FIELD_PROMPT)
        for changed in ("From       : NOBODY", "To         : X", "Time       : 01:02:03",
                        "Subject    : Mixed Case", "Conference : General"):
            assert changed + LINE in shown
        caller.key("q")
        assert caller.expect(d.SYSOP_PROMPT).startswith("Quit" + LINE)
        assert board.read("KORVOMSG.HDR") == headers

        caller.key("m")
        caller.answer(HEADER_PROMPT, "2")
        for reply in ("2", "-2", "-1"):          # only -1 to NCONF (1) count
            caller.answer(FIELD_PROMPT, "5", line=False)
            caller.answer("Confernc.: ", reply)
        caller.answer(FIELD_PROMPT, "l", line=False)
        assert "(5) Conference : Received & Marked for Deletion" + LINE in caller.expect(FIELD_PROMPT)
        caller.key("s")
        assert caller.expect(d.SYSOP_PROMPT).startswith("Save" + LINE)
        caller.close()
    assert board.read("KORVOMSG.HDR") == with_conference(headers, 2, MARKED)
    assert board.events().count(" Sysop Edit Messages") == 4


def test_mark_old_checks_the_date_and_marks_every_slot_up_to_it(tmp_path):
    messages = [
        Message("ANN ADAMS", "ALL", 1, "June", date="06-15-1990"),
        Message("ANN ADAMS", "ALL", 1, "January", date="01-02-1991"),
        Message("ANN ADAMS", "BOB", PRIVATE, "Private, on the day", date="12-31-1990"),
        Message("ANN ADAMS", "ALL", MARKED, "Marked already", date="01-01-1980"),
        Message("ANN ADAMS", "ALL", 1, "This century", date="03-04-2021"),
    ]
    site = site_with(tmp_path, messages, max_msgs=8)
    headers = (site / "KORVOMSG.HDR").read_bytes()
    with Board(site) as board:
        caller = sysop_menu(board)
        caller.key("t")
        caller.expect(MARK_PROMPT)
        for typed, message in [("13-01-1990", "Improper Month...Try Again"),
                               ("01-32-1990", "Improper Date....Try Again"),
                               ("01-01-1800", "Improper Year....Try Again"),
                               ("1-1-1990", "Wrong Format, Try Again !")]:
            caller.line(typed)
            assert caller.expect(MARK_PROMPT) == (typed + "\r\n\r" + message + LINE + " " + LINE
                                                  + MARK_PROMPT)
        caller.line("01-01-2000")     # this century's years are dates too
        caller.expect("Mark for Delete all Msg On or before 01-01-2000." + LINE)
        caller.answer("Are you sure (Y/N) ? ", "n", line=False)
        assert caller.expect(d.SYSOP_PROMPT).startswith("No" + LINE)
        assert board.read("KORVOMSG.HDR") == headers

        caller.key("t")
        caller.answer(MARK_PROMPT, "12-31-1990")
        caller.answer("Are you sure (Y/N) ? ", "y", line=False)
        caller.expect(d.SYSOP_PROMPT)
        caller.close()
    # The never-used slots 6 to 8 have no date and stay as they were.
    assert board.read("KORVOMSG.HDR") == with_conference(with_conference(headers, 1, MARKED), 3, MARKED)
    assert board.events().count(" Sysop Trashed Old Mssg") == 2


def test_the_addressee_and_a_sysop_may_delete_a_message(tmp_path):
    site = site_with(tmp_path, [
        Message("BOB BROWN", "ANN ADAMS", 1, "For Ann"),
        Message("BOB BROWN", "CARL", PRIVATE, "For Carl"),
        Message("BOB BROWN", "ALL", MARKED, "Gone"),
    ])
    headers = (site / "KORVOMSG.HDR").read_bytes()
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "ann adams", mail="n")
        caller.key("d")
        caller.answer("Message Number to delete => ", "1")
        assert caller.expect("Delete (Y/N) => ") == ("1\r\n\r" + LINE.join([
            " ", "Message Number :  1", "Subject        : For Ann" + " " * 23,
            "To             : ANN ADAMS" + " " * 21, "Conference Area: General", " ", "Delete (Y/N) => "]))
        caller.key("y")
        caller.expect(d.MENU_PROMPT)
        caller.key("d")
        caller.answer("Message Number to delete => ", "2")
        assert caller.expect(d.MENU_PROMPT).startswith(
            "2\r\n\r" + " " + LINE + "SORRY, Not your Message !!!\a" + LINE)
        d.log_off(caller)
        board.wait_runs(2)
        assert board.read("KORVOMSG.HDR") == with_conference(headers, 1, MARKED)

        caller = d.dial_and_log_on(board, "the operator")
        caller.key("d")
        caller.answer("Message Number to delete => ", "2")
        shown = caller.expect("Delete (Y/N) => ")
        assert "To             : CARL" in shown and "Conference Area" not in shown
        caller.key("y")
        caller.expect(d.MENU_PROMPT)
        for number in ("3", "1"):
            caller.key("d")
            caller.answer("Message Number to delete => ", number)
            assert caller.expect(d.MENU_PROMPT).startswith(number + "\r\n\rNo such message" + LINE)
        caller.key("d")
        caller.answer("Message Number to delete => ", "4")       # above the highest
        shown = caller.expect(d.MENU_PROMPT)
        assert "Delete (Y/N)" not in shown and "message" not in shown.lower()
        caller.close()
    assert board.read("KORVOMSG.HDR") == with_conference(with_conference(headers, 1, MARKED), 2, MARKED)
