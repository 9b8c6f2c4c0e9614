"""Control bytes a caller types never reach another caller, the sysop or a
log: a name keeps its printable characters only (the rest is dropped as it
is typed, without echo), a message line keeps colour and nothing else, and
text stored with control bytes is shown without them."""

import re

from lib import dialogues as d
from lib.board import Board
from lib.console import ConsoleBoard
from lib.messages import Message, put_messages
from lib.site import make_site
from lib.users import add_user, read_user

# Clear screen, a window title, ENQ (answerback) and ESC Z (identify):
# each makes a terminal act or answer.
HOSTILE = "\x1b[2J\x1b]0;PWNED\x07\x05\x1bZ"
CONTROL = re.compile(rb"[\x00-\x09\x0b\x0c\x0e-\x1f\x7f\xff]")


# What the board itself sends a caller without colour at "Color Off".
COLOUR_OFF = b"\x1b[8m\x1b[0m"


def control_bytes(data):
    """The bytes of `data` that are neither printable nor a line end, but
    for the board's own colour reset."""
    return CONTROL.findall(bytes(data).replace(COLOUR_OFF, b""))


def test_a_name_with_control_bytes_reaches_nobody_and_no_log(tmp_path):
    site = make_site(tmp_path / "site")
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        caller.expect(d.NAME_PROMPT)
        typed_at = len(caller.data)
        caller.line("eve" + HOSTILE + " knox")
        caller.expect("No Record on File\a")
        echo = bytes(caller.data[typed_at:]).split(b"\r")[0]
        assert echo == b"eve[2J]0;PWNEDZ knox"
        caller.answer(d.RECHECK, "y", line=False)
        caller.answer(d.REGISTER, "y", line=False)
        caller.answer(d.PHONE_PROMPT, "123-456-7890")
        caller.answer(d.NEW_PASSWORD_PROMPT, "pw")
        caller.answer(d.SUMMARY_OK, "y", line=False)
        caller.answer(d.ANY_KEY, "x", line=False)
        caller.answer(d.VERIFY_PROMPT, "pw")
        caller.answer(d.ANY_KEY, "x", line=False)
        d.to_main_menu(caller)
        d.log_off(caller)
        board.wait_runs(2)
        assert read_user(site, 1)["name"] == b"EVE[2J]0;PWNEDZ KNOX".ljust(30)

        following = board.dial()
        d.sign_on(following)
        following.expect(d.NAME_PROMPT)
        assert "Last Logon was: EVE[2J]0;PWNEDZ KNOX\r" in following.text()
        assert control_bytes(following.data) == []
        following.close()

    for name in ("ACTIVITY.LOG", "NEWUSER.LOG", "KORVOLOG.DAT", "KORVOUSR.REF"):
        data = board.read(name)
        assert b"PWNEDZ KNOX" in data, name
        assert control_bytes(data) == [], name


def test_stored_control_bytes_are_not_shown(tmp_path):
    """A name and a message stored before typed text was filtered: the
    files keep their bytes, the next caller sees none of the controls."""
    site = make_site(tmp_path / "site", max_lines=5)
    add_user(site, 1, "JOHN DOE", "pw", 100)
    stored_name = ("OLD" + HOSTILE + " NAME").encode("cp437")
    (site / "KORVOLOG.DAT").write_bytes(b"FIRSTLOG TODAY\r\n00:00:00\r\n00:00:00\r\n"
                                        + stored_name + b"\r\n10:00:00\r\n10:05:00\r\n")
    put_messages(site, [Message("OLD" + HOSTILE, "ALL", 1, "Hi" + HOSTILE,
                                ["\x1b[1;33mYELLOW\x1b[0m" + HOSTILE + " plain"])],
                 max_lines=5)
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        caller.expect(d.NAME_PROMPT)
        signed_on = caller.text()
        assert "Last Logon was: OLD[2J]0;PWNEDZ NAME\r" in signed_on
        assert control_bytes(signed_on.encode("cp437")) == []
        caller.line("john doe")
        d.give_password(caller, "pw")
        d.through_welcome(caller)
        caller.answer(d.BULLETIN_PROMPT, "")
        caller.answer(d.ANY_KEY, "x", line=False)
        caller.expect(d.MENU_PROMPT)
        caller.key("r")
        caller.answer("Select (G)lobal/(S)elective Search, <CR>=Quit => ", "g", line=False)
        caller.answer("Begin Reading Mssg # (or <CR>/Exit) => ", "1")
        shown = caller.expect("Enter Your Choice => ")
        assert "From       : OLD[2J]0;PWNEDZ\r" in shown
        assert "Subject    : Hi[2J]0;PWNEDZ\r" in shown
        assert "\x1b[1;33mYELLOW\x1b[0m plain\r" in shown
        assert control_bytes(shown.replace("\x1b[1;33m", "").replace("\x1b[0m", "").encode("cp437")) == []
        caller.close()
    assert stored_name in board.read("KORVOLOG.DAT")


def test_a_message_line_keeps_colour_only(tmp_path):
    site = make_site(tmp_path / "site", max_lines=5)
    add_user(site, 1, "JOHN DOE", "pw", 100)
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "john doe")
        caller.key("e")
        caller.answer("Subject of Message: or <CR> to Exit to Main => ", "Colour" + HOSTILE)
        caller.answer("Address To: [Examp:SYSOP/JOHN DOE/(CR=ALL)] => ", "")
        caller.answer("Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ", "1")
        caller.expect("  1>")
        typed_at = len(caller.data)
        # A colour, the hostile sequences, a colour erased by a backspace.
        caller.line("\x1b[1;31mRED\x1b[0m" + HOSTILE + " end\x1b[5m\x7f!")
        caller.answer("  2>", "")
        echo = bytes(caller.data[typed_at:]).split(b"\r")[0]
        # Every kept byte is echoed as typed; the erased colour sequence
        # took no visible character with it.
        assert echo == b"\x1b[1;31mRED\x1b[0m end\x1b[5m!"
        caller.answer("Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ", "s", line=False)
        caller.expect("Message saved")
        caller.close()
    text = board.read("KORVOMSG.DAT")
    assert text.startswith(b"\x1b[1;31mRED\x1b[0m end!\r")
    assert board.read("KORVOMSG.HDR")[80:110] == b"Colour[2J]0;PWNEDZ".ljust(30)


def test_old_log_lines_are_shown_to_the_sysop_without_control_bytes(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    hostile = HOSTILE.encode()
    (site / "ACTIVITY.LOG").write_bytes(b"01-01-2020 10:00:00 Logon OLD" + hostile + b"\r\n")
    (site / "NEWUSER.LOG").write_bytes(b"01-01-2020 10:00:05*OLD" + hostile + b"*555\r\n")
    with Board(site) as board:
        caller = d.dial_and_log_on(board, "the operator", "master")
        caller.key("+")
        caller.expect(d.SYSOP_PROMPT)
        caller.key("*")
        shown = caller.expect("Press any key to Continue.....")
        assert "Logon OLD[2J]0;PWNEDZ\r" in shown
        caller.key("x")
        caller.expect(d.SYSOP_PROMPT)
        caller.key("n")
        shown += caller.expect(d.SYSOP_PROMPT)
        assert "10:00:05*OLD[2J]0;PWNEDZ*555\r" in shown
        assert control_bytes(shown.encode("cp437")) == []
        caller.close()
    assert board.read("ACTIVITY.LOG").startswith(b"01-01-2020 10:00:00 Logon OLD" + hostile)


def test_console_function_keys_type_nothing_into_a_line(tmp_path):
    """The sysop types along with the caller: a function key pressed at the
    console during a line (0 and its scan code) adds nothing to it."""
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "pw", 100)
    with ConsoleBoard(site) as board:
        board.wait_screen("Now Waiting for a Call")
        caller = board.dial()
        d.sign_on(caller)
        caller.expect(d.NAME_PROMPT)
        typed_at = len(caller.data)
        caller.send("jo")
        caller.expect("jo")
        board.keys("F2", "F5", "F8")
        board.type("h")                 # after the function keys, in order
        caller.expect("h")
        caller.line("n doe")
        caller.expect(d.PASSWORD_PROMPT)
        assert bytes(caller.data[typed_at:]).split(b"\r")[0] == b"john doe"
        caller.close()
