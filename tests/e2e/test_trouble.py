"""A board that cannot serve, through the real board: a line that cannot be
opened ends the program with its own status; a data directory that cannot
be written (a full disk, a read-only file system) keeps the line busy,
says so once, and the board resumes by itself once the cause is gone."""

import os
import shutil
import signal
import socket
import subprocess
import time
from pathlib import Path

import pytest

from lib import dialogues as d
from lib.board import Board, free_port
from lib.console import ConsoleBoard
from lib.site import make_site

LINE_UNAVAILABLE = 75
SETTING_CANNOT_WORK = 78


@pytest.fixture
def site(tmp_path):
    return make_site(tmp_path / "site")


def wait_until(condition, what, timeout=30):
    deadline = time.monotonic() + timeout
    while not condition():
        assert time.monotonic() < deadline, f"timed out waiting until {what}"
        time.sleep(0.05)


def test_a_line_held_by_another_program_ends_the_board_with_its_status(site):
    with socket.socket() as holder:
        holder.bind(("127.0.0.1", 0))
        holder.listen()
        board = Board(site, port=holder.getsockname()[1])
        started = time.monotonic()
        board.start(wait=False)
        assert board.wait_exit(5) == LINE_UNAVAILABLE
        assert time.monotonic() - started < 3
    lines = board.journal().splitlines()
    assert len(lines) == 1 and "cannot open the line" in lines[0], lines
    assert "Address already in use" in lines[0]
    assert board.activity_log() == ""


def test_a_missing_serial_device_ends_the_board_with_the_same_status(site, tmp_path):
    board = Board(site, com_value=str(tmp_path / "ttyS9"))
    board.start(wait=False)
    assert board.wait_exit(5) == LINE_UNAVAILABLE
    assert "cannot open the line" in board.journal()


@pytest.mark.parametrize("value, fault", [
    ("modem:127.0.0.1:{port}", 'unknown line kind "modem"'),
    ("telnet:127.0.0.1", "no port number"),
    ("telnet:127.0.0.1:{port}x", "port number must be 1 to 65535"),
    ("telnet:127.0.0.1:{port},latin1", 'no character set "latin1"'),
])
def test_a_line_setting_that_can_never_work_ends_the_board_with_its_own_status(site, value, fault):
    board = Board(site, com_value=value.format(port=free_port()))
    board.start(wait=False)
    assert board.wait_exit(5) == SETTING_CANNOT_WORK
    lines = board.journal().splitlines()
    assert len(lines) == 1 and lines[0].startswith("bbs: cannot open the line: KORVO_COM1: "), lines
    assert fault in lines[0] and "exit status 78" in lines[0], lines
    assert board.activity_log() == ""


def test_a_port_other_than_com1_or_com2_ends_the_board_with_the_same_status(tmp_path):
    board = Board(make_site(tmp_path / "site", com="COM3:"))
    board.start(wait=False)
    assert board.wait_exit(5) == SETTING_CANNOT_WORK
    assert 'no such serial port "COM3:"' in board.journal()


def test_spaces_around_the_line_setting_are_ignored(site):
    port = free_port()
    with Board(site, port=port, com_value=f" telnet:127.0.0.1:{port} ") as board:
        caller = board.dial(source="127.0.0.2")
        d.sign_on(caller)
        caller.close()


def pause_before(board):
    """The pause the run before the one now going took, from the environment
    this one was started with (0: the program's first run)."""
    try:
        environ = open(f"/proc/{board.process.pid}/environ", "rb").read().split(b"\0")
    except OSError:
        return 0
    for entry in environ:
        if entry.startswith(b"KORVO_TROUBLE="):
            return int(entry[len(b"KORVO_TROUBLE="):].split(b"\n")[0])
    return 0


def busy_then_resumes(board, fix):
    """Starts the board, checks the busy line over two retries, mends the
    cause with `fix` and waits for the board to answer a call. Returns the
    one message of its trouble."""
    try:
        return run_until_resumed(board, fix)
    finally:
        board.stop()


def run_until_resumed(board, fix):
    board.start(wait=False)
    wait_until(lambda: "cannot serve" in board.journal(), "the board says it cannot serve")
    assert board.probe("127.0.0.1") == "BUSY"
    wait_until(lambda: pause_before(board) >= 2, "the board tried again twice")
    assert board.probe("127.0.0.1") == "BUSY"
    fix()
    board.wait_runs(1, timeout=60)
    caller = board.dial()
    d.sign_on(caller)
    caller.expect(d.NAME_PROMPT)
    caller.close()
    messages = [line for line in board.journal().splitlines() if "cannot serve" in line]
    assert len(messages) == 1, messages
    assert "serving again" in board.journal()
    return messages[0]


def test_a_full_disk_keeps_the_line_busy_until_space_is_free(site):
    log = site / "ACTIVITY.LOG"
    fill_disk(site)

    def free_space():
        log.unlink()
        log.write_bytes(b"")

    board = Board(site)
    message = busy_then_resumes(board, free_space)
    assert "No space left on device" in message and "free some space" in message
    assert board.activity_log().count(" System Reset/Run") >= 1
    assert "cannot serve" not in board.activity_log()


def mount_control(site, read_only):
    """A board whose directory is bind-mounted on itself in a mount
    namespace of its own (read-only from the start or not), and a
    function(writable) that remounts it; where mount namespaces are not
    allowed but file modes stop writes (not root), file modes do. Skips
    when neither works on this machine."""
    trial = subprocess.run(
        ["unshare", "-m", "--propagation", "private", "sh", "-c",
         'mount --bind -o ro "$0" "$0" && ! touch "$0/.probe"', str(site)],
        capture_output=True) if shutil.which("unshare") else None
    if trial is not None and trial.returncode == 0:
        mount = 'mount --bind "$0" "$0"' + (' && mount -o remount,bind,ro "$0"' if read_only else "")
        board = Board(site, wrapper=["unshare", "-m", "--propagation", "private", "sh", "-c",
                                     mount + ' && exec "$1"', str(site)])

        def remount(writable):
            subprocess.run(["nsenter", "-t", str(board.process.pid), "-m", "mount", "-o",
                            f"remount,bind,{'rw' if writable else 'ro'}", str(site)], check=True)
        return board, remount
    if os.geteuid() != 0:
        def chmod(writable):
            site.chmod(0o755 if writable else 0o555)
        if read_only:
            chmod(False)
        return Board(site), chmod
    pytest.skip("no way to make a directory read-only here: running as root "
                "and mount namespaces (unshare -m) are not allowed")


def test_a_read_only_data_directory_keeps_the_line_busy_until_it_is_writable(site):
    board, remount = mount_control(site, read_only=True)
    message = busy_then_resumes(board, lambda: remount(True))
    assert "make it writable" in message


def test_a_disk_filling_up_while_waiting_takes_the_line_off_hook(site):
    if subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
        pytest.skip("mount namespaces (unshare -m) are not allowed here: no small disk to fill")
    # The site on a small file system of its own, in the board's mount namespace.
    board = Board(site, wrapper=[
        "unshare", "-m", "--propagation", "private", "sh", "-c",
        'cp -a "$0/." "$0.copy" && mount -t tmpfs -o size=32m tmpfs "$0" '
        '&& cp -a "$0.copy/." "$0/" && cd "$0" && exec "$1"', str(site)])

    def inside(*command):
        return subprocess.run(["nsenter", "-t", str(board.process.pid), "-m", *command],
                              capture_output=True)
    try:
        board.start(wait=False)
        board.site = Path(f"/proc/{board.process.pid}/root") / site.relative_to("/")
        board.wait_runs(1)
        inside("dd", "if=/dev/zero", f"of={site}/FILLER", "bs=64k")
        wait_until(lambda: "cannot serve" in board.journal(), "the board noticed", timeout=40)
        assert board.probe("127.0.0.1") == "BUSY"
        inside("rm", f"{site}/FILLER")
        board.wait_runs(2, timeout=60)
        caller = board.dial()
        d.sign_on(caller)
        caller.expect(d.NAME_PROMPT)
        caller.close()
        assert board.calls()[0] == []       # no call was answered meanwhile
    finally:
        board.stop()


def fill_disk(site):
    log = site / "ACTIVITY.LOG"
    log.unlink(missing_ok=True)
    log.symlink_to("/dev/full")


def test_a_board_that_cannot_serve_ends_on_a_stop_signal(site):
    fill_disk(site)
    board = Board(site)
    try:
        board.start(wait=False)
        wait_until(lambda: "cannot serve" in board.journal(), "the board says it cannot serve")
        board.process.send_signal(signal.SIGTERM)
        assert board.wait_exit(2) == 0
    finally:
        board.stop()


def test_a_board_that_cannot_serve_says_so_on_the_console_and_ends_on_plus(site):
    fill_disk(site)
    board = ConsoleBoard(site)
    try:
        board.start(wait=False)
        # The message is drawn a line at a time: wait for its end.
        screen = board.wait_screen("free some space")
        assert "The board cannot serve" in screen and "No space left on device" in screen
        board.type("+")
        assert board.wait_ended() == 0
    finally:
        board.stop()
