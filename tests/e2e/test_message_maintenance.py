"""Message upkeep through the real board: one sysop's call that purges,
edits a header, marks old messages and purges again, with KORVOMSG.HDR and
KORVOMSG.DAT checked byte by byte. The rules of each of these dialogues and
of the delete of one message are tested in-process
(bbs/messages/message_maintenance_test.cpp, message_delete_test.cpp)."""

import struct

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
