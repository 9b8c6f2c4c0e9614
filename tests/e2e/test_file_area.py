"""The file area through the real board: the door (the tools' archive
viewer, a missing one and a caller hanging up in it), and the sysop's
shell. The file menu, its commands, the directory listing and the text
view with its name rule are tested in-process (bbs/files/file_menu_test.cpp,
bbs/files/text_view_test.cpp)."""

import os
import shutil
import time
import zipfile

from lib import dialogues as d
from lib.board import Board
from lib.console import ConsoleBoard
from lib.site import TOOLS, make_site
from lib.users import add_user

FILE_PROMPT = " Command [ D,G,L,Q,R,U,V,X,? ] => "
FILE_MENU_SCREEN = "=== THE FILE MENU SCREEN ==="
MENU_SCREEN = "=== THE MAIN MENU SCREEN ==="
LONG_KEY = "Press any key to continue ................"
DOOR_PROMPT = "Archive to view (name.ZIP), Enter to return: "


def file_site(tmp_path, level=2000, file_menu=True):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", level)
    (site / "MENU.TXT").write_bytes(MENU_SCREEN.encode() + b"\r\n")
    if file_menu:
        (site / "FILEMENU.TXT").write_bytes(FILE_MENU_SCREEN.encode() + b"\r\n")
    (site / "JOKES.TXT").write_bytes(b"THE ONLY JOKE\r\n")
    (site / "FILESDIR.TXT").write_bytes(b"GAME     ZIP    12345  01-02-90   A game\r\n"
                                        b"*NEW     TXT      100  03-04-26   Just uploaded\r\n")
    (site / "FILES" / "READ.TXT").write_bytes(b"First line of READ\r\nSecond line of READ\r\n")
    return site


def enter_file_area(board):
    caller = board.dial()
    d.log_on(caller, "john doe", "secret")
    caller.key("f")
    caller.expect(FILE_PROMPT)
    return caller


def command(caller, key, prompt=FILE_PROMPT):
    caller.key(key)
    return caller.expect(prompt)


def archive(path, members):
    with zipfile.ZipFile(path, "w") as out:
        for name, data in members.items():
            out.writestr(name, data)


def test_the_archive_viewer_and_a_missing_door(tmp_path):
    site = file_site(tmp_path)
    archive(site / "FILES" / "DEMO.ZIP", {"README.TXT": "hello", "GAME.EXE": b"\0" * 4321})
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    with Board(site, env={"PATH": f"{bin_dir}:/usr/bin:/bin"}) as board:
        caller = enter_file_area(board)
        # No DOOR1 anywhere: the prompt comes straight back.
        shown = command(caller, "v")
        assert shown.startswith("Archive Viewer Activating")
        assert FILE_MENU_SCREEN not in shown and "Try Again" not in shown

        shutil.copy(TOOLS / "DOOR1", bin_dir / "DOOR1")
        caller.key("v")
        caller.answer(DOOR_PROMPT, "demo")
        listing = caller.expect(DOOR_PROMPT)
        assert "README.TXT" in listing and "GAME.EXE" in listing and "4321" in listing
        caller.line("..\\KORVOUSR.HDR")
        assert "Only a plain file name" in caller.expect(DOOR_PROMPT)
        caller.line("gone.zip")
        assert "GONE.ZIP is not in the download directory." in caller.expect(DOOR_PROMPT)
        caller.line("")
        shown = caller.expect(FILE_PROMPT)
        assert "Back to the board" in shown and FILE_MENU_SCREEN not in shown

        # The call goes on after the door.
        caller.key("l")
        caller.answer("Press any key to continue .....\a", "x", line=False)
        caller.answer(LONG_KEY, "x", line=False)
        caller.expect(FILE_PROMPT)
        caller.key("q")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)
    events = board.calls()[0]
    assert events[events.index(" Entered Files Menu"):] == [
        " Entered Files Menu", " Viewed Archive", " Viewed Archive", " Listed File DIR",
        " GoodBy/SignOff"]


def test_a_caller_hanging_up_in_the_door_ends_it_and_the_call(tmp_path):
    site = file_site(tmp_path)
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    pid_file = tmp_path / "door.pid"
    door = bin_dir / "door1"
    door.write_text("#!/bin/sh\n"
                    f"echo $$ > {pid_file}\n"
                    "echo 'Door is open'\n"
                    "sleep 120\n")
    door.chmod(0o755)
    with Board(site, env={"PATH": f"{bin_dir}:/usr/bin:/bin"}) as board:
        caller = enter_file_area(board)
        caller.key("v")
        caller.expect("Door is open")
        # The line is in use: a second caller hears BUSY.
        second = board.connect()
        assert "BUSY" in second.expect_closed()
        caller.close()
        board.wait_runs(2)
        pid = int(pid_file.read_text())
        deadline = time.time() + 5
        while time.time() < deadline and os.path.exists(f"/proc/{pid}"):
            time.sleep(0.1)
        assert not os.path.exists(f"/proc/{pid}")
        # The next call finds the board as ever.
        caller = enter_file_area(board)
        caller.close()
        board.wait_runs(3)
    assert board.calls()[0][-2:] == [" Viewed Archive", " ** Dropped Carrier **"]


def test_the_sysop_shell_runs_dropdos_and_the_caller_sees_nothing_of_it(tmp_path):
    site = file_site(tmp_path, level=6000)
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    record = tmp_path / "shell.txt"
    shell = bin_dir / "DROPDOS"
    shell.write_text("#!/bin/sh\n"
                     f"readlink /proc/self/fd/0 > {record}\n"
                     "echo 'SHELL OUTPUT'\n"
                     "echo 'SHELL ERRORS' >&2\n")
    shell.chmod(0o755)
    with Board(site, env={"PATH": f"{bin_dir}:/usr/bin:/bin"}) as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        caller.key("+")
        caller.expect(d.SYSOP_PROMPT)
        caller.key("s")
        shown = caller.expect(d.SYSOP_PROMPT)
        assert shown.startswith("Shelling") and "Repeat" in shown
        caller.close()
        board.wait_runs(2)
    # Headless, the shell reads nothing.
    assert record.read_text().strip() == "/dev/null"
    assert "SHELL" not in caller.text()
    assert " Sysop Shelled/DOS" in board.events()


def test_in_a_local_session_the_programs_have_the_local_terminal(tmp_path):
    site = file_site(tmp_path, level=6000)
    archive(site / "FILES" / "DEMO.ZIP", {"README.TXT": "hello"})
    # Found in the current directory, the data directory.
    for program in ("DROPDOS", "DOOR1"):
        shutil.copy(TOOLS / program, site / program)
    board = ConsoleBoard(site).start()
    try:
        board.local_logon("john doe", "secret")
        seen = None
        for _ in range(3):
            seen = board.wait_prompt(d.ANY_KEY, after=seen)
            board.type("x")
        board.wait_prompt(d.BULLETIN_PROMPT)
        board.keys("Enter")
        board.wait_screen("Total Received & Marked Delete :")   # the mail statistics
        board.wait_prompt(d.ANY_KEY)
        board.type("x")
        board.wait_prompt(d.MENU_PROMPT)

        # The sysop's shell, and the board's screen back afterwards.
        board.type("+")
        board.wait_prompt(d.SYSOP_PROMPT)
        board.type("s")
        board.wait_screen("type exit to return to the board")
        board.type("echo SHELL-$((6*7))")
        board.keys("Enter")
        board.wait_screen("SHELL-42")
        board.type("exit")
        board.keys("Enter")
        screen = board.wait_screen("Repeat")
        assert "SHELL-42" not in screen
        board.wait_prompt(d.SYSOP_PROMPT)

        # The door of a local session talks to the sysop at the console.
        board.type("r")
        board.wait_prompt(d.MENU_PROMPT)
        board.type("f")
        board.wait_prompt(FILE_PROMPT)
        board.type("v")
        board.wait_prompt(DOOR_PROMPT)
        board.type("demo")
        board.keys("Enter")
        board.wait_screen("README.TXT")
        board.keys("Enter")
        # The door's last words, which the board's screen soon covers.
        board.wait_output("Back to the board")
        screen = board.wait_screen(FILE_PROMPT)
        assert "README.TXT" not in screen
        board.wait_prompt(FILE_PROMPT)
        board.type("q")
        board.wait_prompt(d.MENU_PROMPT)
        board.keys("F10")
        board.wait_runs(2)
    finally:
        board.stop()
    events = board.events()
    assert " Sysop Shelled/DOS" in events and " Viewed Archive" in events
