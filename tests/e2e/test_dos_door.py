"""A DOS door under DOSBox as DOOR1 (the tools' DOSDOOR): DOSBox headless
in its sandbox, its COM1 joined to the caller's line, DORINFO1.DEF on its
drive D:. The test doors, small DOS programs built here with nasm (and a
batch file), greet the caller by the name in the drop file and echo a
line, talk through the BIOS as real doors do, and try to reach the host;
the call's time left ends a door."""

import re
import shutil
import socket
import subprocess

import pytest

from lib import dialogues as d
from lib.board import SOURCE, Board
from lib.site import TOOLS, make_site
from lib.transfers import FILE_PROMPT
from lib.users import add_user

DOS_START = 30   # DOSBox's start on a busy machine, with room to spare


def assemble(source, target):
    subprocess.run(["nasm", "-f", "bin", "-o", str(target), str(source)], check=True)


def install_dos_door(tmp_path, command, program=None):
    """A DOOR1 that runs `command` in a door directory under DOSBox (with
    `program`, a source in tests/dos, assembled there); the door directory
    and the PATH the board needs."""
    for tool, package in (("dosbox", "dosbox"), ("nasm", "nasm"), ("bwrap", "bubblewrap")):
        assert shutil.which(tool), f"{tool} is not installed (apt-get install {package})"
    door_dir = tmp_path / "door"
    door_dir.mkdir()
    if program:
        assemble(SOURCE / "tests" / "dos" / program, door_dir / command)
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    door1 = bin_dir / "DOOR1"
    # The door keeps real time: only the board's clock is moved by a test.
    door1.write_text("#!/bin/sh\nunset LD_PRELOAD FAKETIME FAKETIME_TIMESTAMP_FILE\n"
                     f"exec DOSDOOR {door_dir} {command}\n")
    door1.chmod(0o755)
    return door_dir, f"{bin_dir}:{TOOLS}:/usr/bin:/bin"


@pytest.fixture
def dos_door(tmp_path):
    return install_dos_door(tmp_path, "DOORTEST.COM", "doortest.asm")[1]


def file_area(board):
    caller = board.dial(source="127.0.0.2")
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


def test_a_door_on_the_bios_sees_carrier_and_every_byte_it_wrote_arrives_first(tmp_path):
    """The door reads DCD, DSR and CTS in the modem status register (it would
    quit at once without carrier), writes only through INT 14h and ends
    straight after its last byte: all of it reaches the caller before the
    board's prompt."""
    _, path = install_dos_door(tmp_path, "LINETEST.COM", "linetest.asm")
    site = site_with_caller(tmp_path)
    with Board(site, env={"PATH": path}) as board:
        caller = file_area(board)
        caller.key("v")
        caller.expect("Line: DCD DSR CTS\r\n", timeout=DOS_START)
        last_words = caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)
    tail = "0123456789abcdefghijklmnopqrstuvwxyz " * 6
    assert last_words.startswith(f"Last words: {tail}end.\r\n"), last_words


ESCAPE = r"""@echo off
mount e / > c:\ROOT.TXT
mount f "{data}" > c:\DATA.TXT
imgmount g "{data}/KORVOUSR.HDR" -t floppy > c:\IMAGE.TXT
copy f:\KORVOUSR.HDR c:\STOLEN.HDR > nul
copy e:\etc\hostname c:\HOSTNAME.TXT > nul
echo written > f:\WRITTEN.TXT
config -writeconf "{data}/WRITTEN.CNF" > c:\CONFIG.TXT
echo Tried them all. > COM1
config -set "serial serial2=nullmodem server:127.0.0.1 port:{port}"
"""


def data_files(site):
    return {path.name: path.read_bytes() for path in site.iterdir() if path.is_file()}


def test_a_dos_door_reaches_only_its_own_directory_and_the_drop_files(tmp_path):
    """A door that mounts the host's root and the data directory, copies the
    user file, writes into the data directory, writes DOSBox's settings
    there and points a serial port of DOSBox at a listening host port
    achieves nothing of it."""
    door_dir, path = install_dos_door(tmp_path, "ESCAPE.BAT")
    site = site_with_caller(tmp_path)
    listener = socket.create_server(("127.0.0.1", 0))
    listener.settimeout(0)
    (door_dir / "ESCAPE.BAT").write_bytes(ESCAPE.format(
        data=site.resolve(), port=listener.getsockname()[1]).replace("\n", "\r\n").encode())
    with Board(site, env={"PATH": path}) as board:
        caller = file_area(board)
        before = data_files(site)
        caller.key("v")
        # Its last word may be cut: changing DOSBox's serial settings
        # starts COM1 anew.
        caller.expect("Tried them", timeout=DOS_START)
        caller.expect(FILE_PROMPT, timeout=DOS_START)
        after = data_files(site)
        caller.close()
        board.wait_runs(2)
    with pytest.raises(BlockingIOError):
        listener.accept()
    listener.close()
    changed = {name for name in before.keys() | after.keys() if before.get(name) != after.get(name)}
    # The board's own writings of the call: the drop files, its log and its error output.
    assert changed <= {"DOOR.SYS", "DORINFO1.DEF", "door32.sys", "ACTIVITY.LOG", "bbs.stderr"}, changed
    left = sorted(path.name for path in door_dir.iterdir())
    assert not {"STOLEN.HDR", "HOSTNAME.TXT"} & set(left), left
    for report in ("ROOT.TXT", "DATA.TXT", "IMAGE.TXT", "CONFIG.TXT"):
        assert "not permitted" in (door_dir / report).read_text(), report


def test_the_dos_programs_in_dosdoor_are_their_sources_assembled(tmp_path):
    """DOSDOOR carries its DOS helpers as bytes: they are what their sources
    in tools/dosdoor assemble to."""
    assert shutil.which("nasm"), "nasm is not installed (apt-get install nasm)"
    runner = (SOURCE / "tools" / "DOSDOOR").read_text()
    for name, source in (("BIOS_SERIAL", "bios14.asm"), ("DRAIN", "drain.asm")):
        carried = re.search(name + r' = \("[^"]+", bytes\.fromhex\(\n((?:\s+"[0-9a-f]+"\n?)+)\)\)',
                            runner)
        assert carried, name
        assemble(SOURCE / "tools" / "dosdoor" / source, tmp_path / source)
        assert bytes.fromhex("".join(re.findall(r'"([0-9a-f]+)"', carried.group(1)))) == \
            (tmp_path / source).read_bytes(), source


def test_a_bios_door_sees_the_carrier_drop_when_the_caller_hangs_up(tmp_path):
    """The door watches the carrier in the BIOS status; the caller's hang-up
    drops it, and the door ends by itself (having noted it), before the
    board would kill it."""
    door_dir, path = install_dos_door(tmp_path, "CARRIER.COM", "carrier.asm")
    site = site_with_caller(tmp_path)
    with Board(site, env={"PATH": path}) as board:
        caller = file_area(board)
        caller.key("v")
        caller.expect("Waiting for the caller to hang up.", timeout=DOS_START)
        caller.close()
        board.wait_runs(2)
    assert (door_dir / "CARRIER.TXT").read_bytes() == b"Carrier lost.\r\n"
    assert board.calls()[0][-1] == " ** Dropped Carrier **"
