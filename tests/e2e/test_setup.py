"""The real bbssetup, answered from standard input (and once from a real
terminal), checked by its screen output and the bytes of the files it writes."""

import os
import shlex
import subprocess
import time
from pathlib import Path

import pytest

from lib.site import (SUGGESTED_INIT, bbssetup_path, make_site, modem_answers,
                      run_setup, setup_answers, system_answers)

SUPPORT_FILES = {"KORVOCFG.DAT", "KORVOMSG.HDR", "KORVOMSG.DAT", "KORVOUSR.HDR",
                 "KORVOCON.DAT", "KORVOLOG.DAT", "KORVOBUL.DAT", "KORVOMOD.CFG"}

GREETING = (b"This program will create the KORVOBBS support files.\n\n"
            b"Do you wish to continue (Y/N) ")
DECLINED = GREETING + b"Ok, returning you to the system....\n"
MODEM_CONFIRM = b"Is all information Correct (Y/N) ? "
SYSTEM_CONFIRM = b"Is all information Correct (Y/N)     : ? "
TITLE = b"Conference Title : "
LEVEL = b"Req. Sec.  Level : "

# An empty slot of KORVOMSG.HDR: from, to, date, time blank; conference 0;
# subject blank; serial 0; block 0.
EMPTY_HEADER = b" " * 78 + b"\0\0" + b" " * 30 + b"\0\0" + b"\0\0"
LEVEL_OFFSET = 72  # security level of a 76-byte user record


def lines(*values):
    return b"".join(v + b"\r\n" for v in values)


def files_in(directory):
    """Names of everything in the directory but its subdirectories."""
    return {p.name for p in Path(directory).iterdir() if p.is_symlink() or not p.is_dir()}


def answers(directory, nconf=None, conferences=(), modem=None, confirm_modem="y",
            confirm_system="y", **sizes):
    """Typed lines for one pass: continue key, modem, system, conferences."""
    sizes = {"max_lines": 5, "max_msgs": 10, "max_users": 20, "new_sec": 10,
             "max_time": 60, **sizes}
    typed = ["y", *(modem or modem_answers()), confirm_modem,
             *system_answers(directory, len(conferences) if nconf is None else nconf,
                             **sizes),
             confirm_system]
    for title, level in conferences:
        typed += [title, str(level)]
    return "".join(t + "\n" for t in typed)


def test_two_conferences_ten_messages_twenty_users(tmp_path):
    site = make_site(tmp_path, conferences=[("General", 10), ("Sysop Corner", 100)],
                     max_lines=5, max_msgs=10, max_users=20, new_sec=15, max_time=45)
    d = str(site).encode()

    assert files_in(site) == SUPPORT_FILES  # and no temporary file left behind
    assert (site / "KORVOCFG.DAT").read_bytes() == lines(
        b" 2 ", b" 5 ", b" 10 ", b" 15 ", b" 20 ", b" 45 ",
        d + b"/FILES", d + b"/UPLOAD", d, d + b"/ANSI", b" 1 ", b" 1 ")
    assert (site / "KORVOMSG.HDR").read_bytes() == EMPTY_HEADER * 10
    assert (site / "KORVOMSG.DAT").read_bytes() == b"\xff" * 4000
    assert (site / "KORVOUSR.HDR").read_bytes() == b"\0" * 1520
    assert (site / "KORVOCON.DAT").read_bytes() == lines(
        b"General", b" 10 ", b"Sysop Corner", b" 100 ")
    assert (site / "KORVOLOG.DAT").read_bytes() == lines(
        b"FIRSTLOG TODAY", b"00:00:00", b"00:00:00")
    assert (site / "KORVOBUL.DAT").read_bytes() == lines(
        b"MASTER BULLETIN", b"MAST.BUL", b"10-28-89", b" 1000 ")
    assert (site / "KORVOMOD.CFG").read_bytes() == lines(
        b"COM1:", b"2400", b"N", b"8", b"1", b"CS2000", b"DS2000",
        SUGGESTED_INIT.encode())
    # The user file holds passwords.
    assert (site / "KORVOUSR.HDR").stat().st_mode & 0o777 == 0o600


def test_prompts_come_exactly_and_in_order(tmp_path):
    result = run_setup(tmp_path, setup_answers(
        tmp_path, conferences=[("General", 10), ("Chat", 20)]))
    assert result.returncode == 0, result.stderr
    # Without a terminal nothing is cleared, and each answered line ends its
    # line on the screen as the terminal's echo of Enter would.
    assert result.stdout == (
        GREETING + b"\nOk, here you go....\n"
        b"Enter COM1: or COM2:    :\n"
        b"300,1200,or 2400 Baud   :\n"
        b"Enter N,E, or O pariety :\n"
        b"Enter Data Bits 8 or 7  :\n"
        b"Enter Stop Bit 1 or 2   :\n"
        b"Suggested Modem String  :ATH0M1V0&C1&D2S0=1S2=128\n"
        b"Enter Modem Init String :\n"
        + MODEM_CONFIRM + b"\n"
        b"Number of Message Conferences        : \n"
        b"Maximum number of lines in a message : \n"
        b"Maximum number of messages to hold   : \n"
        b"Drive/Path for Download Files        : \n"
        b"Drive/Path for Upload Directory      : \n"
        b"Drive/Path for All Other Data Files  : \n"
        b"Drive/Path for ANSI Menus            : \n"
        b"New User Default Security   (1-5000) : \n"
        b"Maximum number of users of BBS       : \n"
        b"Maximum amount of time for one logon : \n"
        + SYSTEM_CONFIRM + b"\n"
        b"Please Wait ...\n"
        b"Setting up Configuration file ...\n"
        b"Setting up Message header file ...\n"
        b"Setting up Message Data file ...\n"
        b"Setting up User header file ...\n"
        b"\nConference number 1\n\n" + TITLE + b"\n" + LEVEL + b"\n"
        b"\nConference number 2\n\n" + TITLE + b"\n" + LEVEL + b"\n")
    assert result.stderr == b""


@pytest.mark.parametrize("typed", ["n\n", "N\n", "x\n", "\n", " y\n"])
def test_any_key_but_y_at_the_greeting_writes_nothing(tmp_path, typed):
    result = run_setup(tmp_path, typed)
    assert result.returncode == 0
    assert result.stdout == DECLINED
    assert list(tmp_path.iterdir()) == []


def test_empty_init_string_is_stored_empty(tmp_path):
    run = run_setup(tmp_path, answers(tmp_path, conferences=[("General", 10)],
                                      modem=modem_answers(init="")))
    assert run.returncode == 0, run.stderr
    assert (tmp_path / "KORVOMOD.CFG").read_bytes().endswith(b"DS2000\r\n\r\n")


def test_modem_answers_are_stored_as_typed(tmp_path):
    modem = ["COM2:", "1200", "e", "7", "2", '"ATZ,ATH0"']
    run = run_setup(tmp_path, answers(tmp_path, modem=modem))
    assert run.returncode == 0, run.stderr
    # A quoted init string keeps its comma and is stored so that it reads
    # back whole.
    assert (tmp_path / "KORVOMOD.CFG").read_bytes() == lines(
        b"COM2:", b"1200", b"e", b"7", b"2", b"CS2000", b"DS2000", b'"ATZ,ATH0"')


@pytest.mark.parametrize("nconf,stored", [("0", b" 0 "), ("-2", b"-2 "), ("none", b" 0 ")])
def test_no_conferences_asks_no_conference_question(tmp_path, nconf, stored):
    run = run_setup(tmp_path, answers(tmp_path, nconf=nconf))
    assert run.returncode == 0, run.stderr
    assert b"Conference number" not in run.stdout
    assert TITLE not in run.stdout
    assert (tmp_path / "KORVOCON.DAT").read_bytes() == b""
    assert (tmp_path / "KORVOCFG.DAT").read_bytes().startswith(stored + b"\r\n")
    assert files_in(tmp_path) == SUPPORT_FILES


@pytest.mark.parametrize("confirmation", ["modem", "system"])
def test_confirmation_refuses_other_answers_with_a_beep(tmp_path, confirmation):
    refused = ["yes", "ok", "", "nope"]
    typed = answers(tmp_path, **{f"confirm_{confirmation}": "\n".join(refused + ["Y"])})
    run = run_setup(tmp_path, typed)
    assert run.returncode == 0, run.stderr
    prompt = MODEM_CONFIRM if confirmation == "modem" else SYSTEM_CONFIRM
    assert run.stdout.count(prompt) == len(refused) + 1
    assert run.stdout.count(b"\a" + prompt) == len(refused)
    assert run.stdout.count(b"\a") == len(refused)
    assert run.stdout.count(b"Do you wish to continue") == 1
    assert files_in(tmp_path) == SUPPORT_FILES


def test_modem_no_starts_again_from_the_greeting(tmp_path):
    first = answers(tmp_path, modem=["COM2:", "300", "O", "7", "2", "ATZ"], confirm_modem="n")
    # Only the continue key and the modem answers of the first pass are used.
    first_pass = "".join(first.splitlines(keepends=True)[:8])
    run = run_setup(tmp_path, first_pass + answers(tmp_path))
    assert run.returncode == 0, run.stderr
    assert run.stdout.count(GREETING) == 2
    assert (tmp_path / "KORVOMOD.CFG").read_bytes().startswith(lines(b"COM1:", b"2400"))


def test_modem_no_then_declining_writes_nothing(tmp_path):
    run = run_setup(tmp_path, "y\n" + "\n".join(modem_answers()) + "\nN\nn\n")
    assert run.returncode == 0
    assert run.stdout.endswith(MODEM_CONFIRM + b"\n" + DECLINED)
    assert list(tmp_path.iterdir()) == []


def test_system_no_asks_the_system_questions_again(tmp_path):
    again = "\n".join(system_answers(tmp_path, 0, 3, 4, 5, 6, 7)) + "\ny"
    run = run_setup(tmp_path, answers(tmp_path, modem=modem_answers(com="COM2:"),
                                      nconf=9, confirm_system="N\n" + again))
    assert run.returncode == 0, run.stderr
    assert run.stdout.count(GREETING) == 1
    assert run.stdout.count(b"Number of Message Conferences") == 2
    assert (tmp_path / "KORVOCFG.DAT").read_bytes().startswith(
        lines(b" 0 ", b" 3 ", b" 4 ", b" 6 ", b" 5 ", b" 7 "))
    assert (tmp_path / "KORVOMOD.CFG").read_bytes().startswith(b"COM2:\r\n")
    assert (tmp_path / "KORVOMSG.DAT").stat().st_size == 4 * 3 * 80


def test_numbers_are_the_leading_number_of_the_answer(tmp_path):
    run = run_setup(tmp_path, answers(tmp_path, nconf="0 conferences", max_lines="3 lines",
                                      max_msgs="  2", max_users="4.9", new_sec="abc",
                                      max_time="2.5"))
    assert run.returncode == 0, run.stderr
    assert (tmp_path / "KORVOCFG.DAT").read_bytes().startswith(
        lines(b" 0 ", b" 3 ", b" 2 ", b" 0 ", b" 4.9 ", b" 2.5 "))
    # A count that is not whole makes as many records as a counting loop
    # passes: its whole part.
    assert (tmp_path / "KORVOMSG.HDR").stat().st_size == 2 * 114
    assert (tmp_path / "KORVOMSG.DAT").stat().st_size == 2 * 3 * 80
    assert (tmp_path / "KORVOUSR.HDR").stat().st_size == 4 * 76


def test_conference_answers(tmp_path):
    conferences = [
        ('"Help, Questions"', 5),   # quoted: keeps its comma
        ("Games, and more", 20),    # unquoted: cut at the comma
        ("   Spaced out  ", -1),    # leading blanks skipped, trailing kept
    ]
    run = run_setup(tmp_path, answers(tmp_path, conferences=conferences))
    assert run.returncode == 0, run.stderr
    assert (tmp_path / "KORVOCON.DAT").read_bytes() == lines(
        b'"Help, Questions"', b" 5 ", b"Games", b" 20 ", b"Spaced out  ", b"-1 ")


def test_empty_title_and_level_zero_are_asked_again(tmp_path):
    title = "\n".join(["", "   ", ",after comma", "General"])
    level = "\n".join(["0", "none", "0.0", "25"])
    run = run_setup(tmp_path, answers(tmp_path, conferences=[(title, level)]))
    assert run.returncode == 0, run.stderr
    assert run.stdout.count(TITLE) == 4
    assert run.stdout.count(LEVEL) == 4
    assert (tmp_path / "KORVOCON.DAT").read_bytes() == lines(b"General", b" 25 ")


def test_rerun_with_smaller_counts_keeps_the_later_records(tmp_path):
    make_site(tmp_path, max_msgs=10, max_lines=5, max_users=20)
    users = bytearray((tmp_path / "KORVOUSR.HDR").read_bytes())
    for n in (3, 15):  # two registered users
        record = b"SECRET    " + b"USER %-25d" % n + b"555-555-5555" + b"\x01\x00" \
                 + b"10-28-1990" + b"14:07:33" + b"\x0a\x00" + b"\x02\x00"
        users[(n - 1) * 76:n * 76] = record
    (tmp_path / "KORVOUSR.HDR").write_bytes(bytes(users))
    headers = bytearray((tmp_path / "KORVOMSG.HDR").read_bytes())
    headers[8 * 114:9 * 114] = b"M" * 114  # a message in slot 9
    (tmp_path / "KORVOMSG.HDR").write_bytes(bytes(headers))
    text = bytearray((tmp_path / "KORVOMSG.DAT").read_bytes())
    text[40 * 80:41 * 80] = b"L" * 80
    (tmp_path / "KORVOMSG.DAT").write_bytes(bytes(text))

    make_site(tmp_path, max_msgs=4, max_lines=5, max_users=10)

    after = (tmp_path / "KORVOUSR.HDR").read_bytes()
    assert len(after) == 20 * 76
    # Record 3 is free again, with only its level cleared.
    expected_3 = bytearray(users[2 * 76:3 * 76])
    expected_3[LEVEL_OFFSET:LEVEL_OFFSET + 2] = b"\0\0"
    assert after[2 * 76:3 * 76] == bytes(expected_3)
    # Records beyond the new maximum stay as they were.
    assert after[10 * 76:] == bytes(users[10 * 76:])
    assert (tmp_path / "KORVOMSG.HDR").read_bytes() == EMPTY_HEADER * 4 + bytes(headers[4 * 114:])
    assert (tmp_path / "KORVOMSG.DAT").read_bytes() == b"\xff" * 1600 + bytes(text[1600:])


def test_rerun_replaces_text_files_found_in_another_case(tmp_path):
    (tmp_path / "korvocon.dat").write_bytes(b"Old\r\n 1 \r\nOlder\r\n 2 \r\n")
    make_site(tmp_path, conferences=[("New", 3)])
    assert "korvocon.dat" in files_in(tmp_path)
    assert "KORVOCON.DAT" not in files_in(tmp_path)
    assert (tmp_path / "korvocon.dat").read_bytes() == lines(b"New", b" 3 ")


@pytest.mark.parametrize("where,nothing_written", [
    ("at the greeting", True),
    ("in the modem questions", True),
    ("at the modem confirmation", True),
    ("in the system questions", True),
    ("at the system confirmation", True),
    ("in the conference questions", False),
])
def test_end_of_input_ends_the_program_cleanly(tmp_path, where, nothing_written):
    full = answers(tmp_path, conferences=[("General", 10), ("Second", 20)])
    typed_lines = full.splitlines(keepends=True)
    stop = {"at the greeting": 0, "in the modem questions": 3,
            "at the modem confirmation": 7, "in the system questions": 12,
            "at the system confirmation": 18, "in the conference questions": 21}[where]
    run = run_setup(tmp_path, "".join(typed_lines[:stop]), timeout=30)
    assert run.returncode == 2
    assert b"input ended" in run.stderr
    if nothing_written:
        assert b"nothing was written" in run.stderr
        assert list(tmp_path.iterdir()) == []
    else:
        assert b"incomplete" in run.stderr
        assert "KORVOCON.DAT" not in files_in(tmp_path)


def test_a_write_error_ends_the_program_with_a_message(tmp_path):
    (tmp_path / "KORVOMSG.HDR").symlink_to("/dev/full")  # a full disk
    run = run_setup(tmp_path, answers(tmp_path, conferences=[("General", 10)]), timeout=30)
    assert run.returncode == 1
    assert b"KORVOMSG.HDR" in run.stderr
    assert b"No space left" in run.stderr
    assert TITLE not in run.stdout
    assert files_in(tmp_path) == {"KORVOCFG.DAT", "KORVOMSG.HDR"}


class Tmux:
    """bbssetup on a real terminal: a private tmux server, 80x25."""

    def __init__(self, directory):
        self.socket = str(directory / "tmux.sock")
        self.directory = directory

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True, check=True, timeout=10)

    def start(self, cwd):
        command = f"{shlex.quote(str(bbssetup_path()))}; echo EXIT=$?; sleep 60"
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-c", str(cwd), command)

    def screen(self):
        return self.tmux("capture-pane", "-p").stdout

    def wait_for(self, text, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            screen = self.screen()
            if text in screen:
                return screen
            time.sleep(0.05)
        raise AssertionError(f"{text!r} never appeared; screen:\n{self.screen()}")

    def type(self, text, enter=True):
        self.tmux("send-keys", "-l", text)
        if enter:
            self.tmux("send-keys", "Enter")

    def stop(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True,
                       check=False, timeout=10)


@pytest.fixture
def terminal(tmp_path):
    session = Tmux(tmp_path)
    yield session
    session.stop()


def test_on_a_terminal_the_continue_key_needs_no_enter(tmp_path, terminal):
    site = tmp_path / "site"
    site.mkdir()
    terminal.start(site)
    terminal.wait_for("Do you wish to continue (Y/N)")
    terminal.type("y", enter=False)
    screen = terminal.wait_for("Enter COM1: or COM2:    :")
    assert "Ok, here you go...." in screen
    assert "This program will create" not in screen  # the screen was cleared

    for answer in modem_answers():
        terminal.type(answer)
    terminal.wait_for("Is all information Correct (Y/N) ?")
    terminal.type("y")
    screen = terminal.wait_for("Number of Message Conferences        :")
    assert "Enter COM1:" not in screen
    for answer in system_answers(site, 1, 5, 10, 20, 10, 60):
        terminal.type(answer)
    terminal.wait_for("Is all information Correct (Y/N)     : ?")
    terminal.type("y")
    terminal.wait_for("Conference Title :")
    terminal.type("General")
    terminal.type("10")
    terminal.wait_for("EXIT=0")
    assert files_in(site) == SUPPORT_FILES
    assert (site / "KORVOCON.DAT").read_bytes() == lines(b"General", b" 10 ")


def test_on_a_terminal_the_declining_key_is_not_echoed(tmp_path, terminal):
    site = tmp_path / "site"
    site.mkdir()
    terminal.start(site)
    terminal.wait_for("Do you wish to continue (Y/N)")
    terminal.type("n", enter=False)
    screen = terminal.wait_for("EXIT=0")
    assert "Do you wish to continue (Y/N) Ok, returning you to the system...." in screen
    assert list(site.iterdir()) == []
