"""What an interrupted save or purge leaves in the message base is put right
by the next start, and never served to a caller as a damaged message."""

from lib.board import Board
from lib.messages import HEADER, TEXT, Message, header_bytes, put_messages, read_header, text_record
from lib.site import make_site
from lib.dialogues import log_on
from lib.users import add_user

MAX_LINES = 5


def test_a_start_clears_repeated_headers_and_raises_the_counter(tmp_path):
    site = make_site(tmp_path / "site", max_lines=MAX_LINES, max_msgs=6)
    put_messages(site, [Message("ANN", "ALL", 1, "First"), Message("BOB", "ALL", 1, "Second")],
                 max_lines=MAX_LINES)
    with open(site / "KORVOMSG.HDR", "r+b") as headers:
        # A purge cut off after copying message 2 down into slot 2... from
        # slot 3: slot 3 still holds it.
        headers.seek(2 * HEADER)
        headers.write(header_bytes("BOB", "ALL", 1, "Second", 2, 1))
        # A save cut off before NEXTMSG was raised: serial 9 with the counter at 3.
        headers.seek(3 * HEADER)
        headers.write(header_bytes("CAT", "ALL", 1, "Third", 9, 2))
        # A header whose text block is free reads as nothing: cleared.
        headers.seek(4 * HEADER)
        headers.write(header_bytes("DAN", "ALL", 1, "Lost", 10, 4))
    with open(site / "KORVOMSG.DAT", "r+b") as lines:
        lines.seek(2 * MAX_LINES * TEXT)
        lines.write(text_record("Third line"))
    with Board(site):
        pass
    # The cleared slot 3 would hide message 9 from every pass that stops at
    # the first unused slot: it moves down into it, keeping its block.
    assert [read_header(site, slot)["serial"] for slot in range(1, 7)] == [1, 2, 9, 0, 0, 0]
    assert read_header(site, 3)["block"] == 2
    assert (site / "KORVOCFG.DAT").read_bytes().split(b"\r\n")[10] == b" 10 "


def test_a_text_block_without_its_header_is_given_back_when_space_runs_out(tmp_path):
    site = make_site(tmp_path / "site", max_lines=MAX_LINES, max_msgs=2)
    put_messages(site, [Message("ANN", "ALL", 1, "Kept")], max_lines=MAX_LINES)
    # A save cut off after its text: block 1 is written, slot 2 still unused.
    with open(site / "KORVOMSG.DAT", "r+b") as lines:
        lines.seek(1 * MAX_LINES * TEXT)
        lines.write(text_record("orphan text"))
    add_user(site, 1, "THE OPERATOR", "pw", 6000)
    with Board(site) as board:
        caller = board.dial()
        log_on(caller, "the operator", "pw")
        caller.key("e")
        caller.answer("<CR> to Exit to Main => ", "new one")
        caller.answer("(CR=ALL)] => ", "")
        caller.answer("(0=Private)]=> ", "1")
        caller.answer("1>", "fresh text")
        caller.answer("2>", "")
        caller.answer("M=Menu ]=> ", "s", line=False)
        caller.expect("Message saved")
        caller.close()
    assert read_header(site, 2)["serial"] == 2 and read_header(site, 2)["block"] == 1
    block = (site / "KORVOMSG.DAT").read_bytes()[MAX_LINES * TEXT:2 * MAX_LINES * TEXT]
    assert block[:TEXT] == text_record("fresh text")
    assert block[TEXT:] == b"\xff" * (TEXT * (MAX_LINES - 1))
