"""Doors: before DOOR1 runs, the board writes DOOR.SYS, DORINFO1.DEF and
door32.sys from the call into the directory the door runs in; a stdio door
reads them and tells the caller what they say. A caller who hangs up ends
the door, also one that ignores the hang-up, within five seconds."""

import os
import stat
import time

from lib import dialogues as d
from lib.board import Board
from lib.site import make_site
from lib.transfers import FILE_PROMPT
from lib.users import add_user, read_user

MAX_TIME = 60

# Echoes the drop files' values, one "FILE line=value" a line, then waits
# for a key.
READER_DOOR = r'''#!/usr/bin/python3
import os, sys
def lines(name):
    with open(name, "rb") as f:
        return f.read().decode("cp437").split("\r\n")[:-1]
door = lines("DOOR.SYS")
info = lines("DORINFO1.DEF")
d32 = lines("door32.sys")
out = [f"DOOR.SYS lines={len(door)}", f"DORINFO1.DEF lines={len(info)}",
       f"door32.sys lines={len(d32)}"]
for number in (1, 2, 10, 12, 14, 15, 17, 18, 19, 20, 22, 26):
    out.append(f"DOOR.SYS {number}={door[number - 1]}")
for number in (1, 4, 5, 7, 8, 10, 11, 12):
    out.append(f"DORINFO1.DEF {number}={info[number - 1]}")
for number in range(1, 12):
    out.append(f"door32.sys {number}={d32[number - 1]}")
os.write(1, ("\r\n" + "\r\n".join(out) + "\r\nDOOR DONE\r\n").encode("cp437"))
os.read(0, 1)
'''


def door_site(tmp_path, door_text, phone="555-123-4567"):
    site = make_site(tmp_path / "site", max_time=MAX_TIME)
    add_user(site, 3, "JOHN DOE", "secret", 2000, phone=phone,
             date="10-28-1990", time="21:05:09")
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    door = bin_dir / "DOOR1"
    door.write_text(door_text)
    door.chmod(0o755)
    return site, f"{bin_dir}:/usr/bin:/bin"


def enter_file_area(board, ansi=False):
    caller = board.dial()
    d.log_on(caller, "john doe", "secret", ansi=ansi)
    caller.key("f")
    caller.expect(FILE_PROMPT)
    return caller


def values(shown):
    found = {}
    for line in shown.split("\r\n"):
        name, _, rest = line.partition(" ")
        number, equals, value = rest.partition("=")
        if equals and name in ("DOOR.SYS", "DORINFO1.DEF", "door32.sys"):
            found[(name, number)] = value
    return found


def test_a_door_finds_the_call_in_each_drop_file(tmp_path):
    site, path = door_site(tmp_path, READER_DOOR)
    env = {"PATH": path, "KORVO_BOARD_NAME": "THE CELLAR", "KORVO_SYSOP_NAME": "ANNA SYSOP"}
    with Board(site, env=env, movable_clock=True) as board:
        caller = enter_file_area(board, ansi=True)
        # Ten and a half minutes into the call.
        board.move_clock(630)
        caller.key("v")
        shown = values(caller.expect("DOOR DONE"))
        caller.key("x")
        caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)
    user = read_user(site, 3)
    name = user["name"].decode("cp437").rstrip()
    assert name == "JOHN DOE"
    seconds_left = int(shown[("DOOR.SYS", "18")])
    assert MAX_TIME * 60 - 660 < seconds_left <= MAX_TIME * 60 - 630
    minutes_left = str(MAX_TIME - 11)
    assert shown == {
        ("DOOR.SYS", "lines"): "52", ("DORINFO1.DEF", "lines"): "13", ("door32.sys", "lines"): "11",
        ("DOOR.SYS", "1"): "COM1:", ("DOOR.SYS", "2"): "2400", ("DOOR.SYS", "10"): name,
        ("DOOR.SYS", "12"): "555-123-4567", ("DOOR.SYS", "14"): "",
        ("DOOR.SYS", "15"): str(user["level"]), ("DOOR.SYS", "17"): "10/28/90",
        ("DOOR.SYS", "18"): str(seconds_left), ("DOOR.SYS", "19"): minutes_left,
        ("DOOR.SYS", "20"): "GR", ("DOOR.SYS", "22"): "N", ("DOOR.SYS", "26"): "3",
        ("DORINFO1.DEF", "1"): "THE CELLAR", ("DORINFO1.DEF", "4"): "COM1",
        ("DORINFO1.DEF", "5"): "2400 BAUD,N,8,1", ("DORINFO1.DEF", "7"): "JOHN",
        ("DORINFO1.DEF", "8"): "DOE", ("DORINFO1.DEF", "10"): "1",
        ("DORINFO1.DEF", "11"): "2000", ("DORINFO1.DEF", "12"): minutes_left,
        ("door32.sys", "1"): "1", ("door32.sys", "2"): "0", ("door32.sys", "3"): "2400",
        ("door32.sys", "4"): "THE CELLAR", ("door32.sys", "5"): "3", ("door32.sys", "6"): name,
        ("door32.sys", "7"): name, ("door32.sys", "8"): "2000", ("door32.sys", "9"): minutes_left,
        ("door32.sys", "10"): "1", ("door32.sys", "11"): "1",
    }
    # They hold the caller's name and phone: for the board's own account only.
    for drop in ("DOOR.SYS", "DORINFO1.DEF", "door32.sys"):
        assert stat.S_IMODE((site / drop).stat().st_mode) == 0o600, drop


def test_a_stored_field_with_line_breaks_stays_one_line_of_each_drop_file(tmp_path):
    # An old or hand-edited record: CR LF and ESC in the phone.
    site, path = door_site(tmp_path, READER_DOOR, phone="555\r\n12\x1b[2J")
    with Board(site, env={"PATH": path}) as board:
        caller = enter_file_area(board)
        caller.key("v")
        shown = values(caller.expect("DOOR DONE"))
        caller.key("x")
        caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)
    assert shown[("DOOR.SYS", "lines")] == "52"
    assert shown[("DOOR.SYS", "12")] == "555  12[2J"
    assert shown[("DOOR.SYS", "15")] == "2000"        # every later field in its place
    assert shown[("DOOR.SYS", "26")] == "3"


def test_a_shell_door_that_sets_its_terminal_sane_reads_lines_and_echoes(tmp_path):
    # The terminal comes raw: no echo, Enter is CR, LF alone goes out.
    site, path = door_site(tmp_path, "#!/bin/sh\n"
                                     "stty sane\n"
                                     "printf 'Your name? '\n"
                                     "read name\n"
                                     "echo \"Hello, $name\"\n")
    with Board(site, env={"PATH": path}) as board:
        caller = enter_file_area(board)
        caller.key("v")
        caller.answer("Your name? ", "Joe")
        caller.expect("Joe\r\nHello, Joe\r\n")
        caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)


def test_a_dropped_carrier_ends_a_door_that_ignores_the_hang_up(tmp_path):
    pid_file = tmp_path / "door.pid"
    site, path = door_site(tmp_path, "#!/bin/sh\n"
                                     "trap '' HUP\n"
                                     f"echo $$ > {pid_file}\n"
                                     "echo 'Door is open'\n"
                                     "while :; do sleep 1; done\n")
    with Board(site, env={"PATH": path}) as board:
        caller = enter_file_area(board)
        caller.key("v")
        caller.expect("Door is open")
        pid = int(pid_file.read_text())
        caller.close()
        hung_up = time.monotonic()
        while os.path.exists(f"/proc/{pid}") and time.monotonic() - hung_up < 10:
            time.sleep(0.05)
        assert not os.path.exists(f"/proc/{pid}")
        assert time.monotonic() - hung_up < 5
        board.wait_runs(2)
    assert board.calls()[0][-2:] == [" Viewed Archive", " ** Dropped Carrier **"]
