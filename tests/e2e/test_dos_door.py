"""A DOS door under DOSBox as DOOR1 (the tools' DOSDOOR): DOSBox headless,
its COM1 joined to the caller's line, DORINFO1.DEF on its drive D:. The
test door, a small DOS program built here with nasm, greets the caller by
the name in the drop file and echoes a line; the call's time left ends it."""

import shutil
import subprocess

import pytest

from lib import dialogues as d
from lib.board import SOURCE, Board
from lib.site import TOOLS, make_site
from lib.transfers import FILE_PROMPT
from lib.users import add_user

DOS_START = 30   # DOSBox's start on a busy machine, with room to spare


@pytest.fixture
def dos_door(tmp_path):
    """A DOOR1 that runs the test door under DOSBox; the PATH the board needs."""
    for tool, package in (("dosbox", "dosbox"), ("nasm", "nasm")):
        assert shutil.which(tool), f"{tool} is not installed (apt-get install {package})"
    door_dir = tmp_path / "door"
    door_dir.mkdir()
    subprocess.run(["nasm", "-f", "bin", "-o", str(door_dir / "DOORTEST.COM"),
                    str(SOURCE / "tests" / "dos" / "doortest.asm")], check=True)
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    door1 = bin_dir / "DOOR1"
    # The door keeps real time: only the board's clock is moved by a test.
    door1.write_text("#!/bin/sh\nunset LD_PRELOAD FAKETIME FAKETIME_TIMESTAMP_FILE\n"
                     f"exec DOSDOOR {door_dir} DOORTEST.COM\n")
    door1.chmod(0o755)
    return f"{bin_dir}:{TOOLS}:/usr/bin:/bin"


def file_area(board):
    caller = board.dial()
    d.log_on(caller, "john doe", "secret")
    caller.key("f")
    caller.expect(FILE_PROMPT)
    return caller


def site_with_caller(tmp_path):
    site = make_site(tmp_path / "site", max_time=60)
    add_user(site, 1, "JOHN DOE", "secret", 2000)
    return site


def test_the_dos_door_greets_the_caller_by_name_and_echoes_a_line(tmp_path, dos_door):
    site = site_with_caller(tmp_path)
    with Board(site, env={"PATH": dos_door}) as board:
        caller = file_area(board)
        caller.key("v")
        caller.expect("Hello, JOHN DOE! Type a line: ", timeout=DOS_START)
        caller.send("ping 42\r")
        caller.expect("You said: ping 42")
        caller.expect("Back to the board.")
        caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)
    assert board.calls()[0][-2:] == [" Viewed Archive", " ** Dropped Carrier **"]


def test_the_call_s_time_left_ends_the_dos_door(tmp_path, dos_door):
    site = site_with_caller(tmp_path)
    with Board(site, env={"PATH": dos_door}, movable_clock=True) as board:
        caller = file_area(board)
        # Eight seconds of the hour left.
        board.move_clock(3600 - 8)
        caller.key("v")
        caller.expect("Hello, JOHN DOE! Type a line: ", timeout=DOS_START)
        # No line comes: the time left ends the door, and the board goes on.
        caller.expect("Your time is up: back to the board.", timeout=DOS_START)
        caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)
