"""A thousand small ZMODEM transfers in one call on each kind of line, taking
turns down and up: every one must end, the caller's program within a minute
and the board back at the file prompt within a minute after it, the file
byte for byte. On the raw line the caller's rz and sz sit on the call's
socket itself, as a caller's terminal program would.

    KORVO_TRANSFERS=1000 python3 -m pytest -n 3 -rP tests/soak/test_transfer_soak.py
"""

import os
import subprocess
import time

import pytest

from lib import dialogues as d
from lib.board import Timeout
from lib.site import TOOLS, make_site
from lib.transfers import BEGIN_DOWNLOAD, BEGIN_UPLOAD, DOWNLOAD_PROTOCOL, FILE_PROMPT, UPLOAD_PROTOCOL, \
    call_on, download, name_prompt, upload
from lib.users import add_user

TRANSFERS = int(os.environ.get("KORVO_TRANSFERS", "1000"))
LIMIT = 60
SIZE = 4096
NAME = "SMALL.BIN"


def on_socket(caller, argv, cwd):
    """The caller's program with the call's socket as its line; its exit status."""
    caller.sock.setblocking(True)
    try:
        return subprocess.run(argv, cwd=cwd, stdin=caller.sock.fileno(), stdout=caller.sock.fileno(),
                              stderr=subprocess.DEVNULL, timeout=LIMIT).returncode
    finally:
        caller.sock.settimeout(0.05)


def back_at_the_prompt(board, event, before):
    """The program on the socket may have read the board's next lines with
    its last bytes: the activity log tells when the board is back."""
    deadline = time.time() + LIMIT
    while board.events().count(event) == before:
        if time.time() > deadline:
            raise Timeout(f"the board did not come back within {LIMIT} s after the caller's program")
        time.sleep(0.005)


def raw_download(board, caller, mine):
    before = board.events().count(" Finished DownLoading")
    caller.key("d")
    caller.answer(DOWNLOAD_PROTOCOL, "z", line=False)
    caller.answer(name_prompt(1), NAME)
    caller.answer(name_prompt(2), "")
    caller.expect(BEGIN_DOWNLOAD)
    assert on_socket(caller, ["rz", "-q", "-y"], mine) == 0
    back_at_the_prompt(board, " Finished DownLoading", before)
    caller.mark = len(caller.data)


def raw_upload(board, caller, mine):
    caller.key("u")
    caller.answer(UPLOAD_PROTOCOL, "z", line=False)
    caller.expect(BEGIN_UPLOAD)
    assert on_socket(caller, ["sz", "-q", "-y", NAME], mine) == 0
    caller.expect("INSTRUCTIONS ON PUTTING OUT SOME FIRES", timeout=LIMIT)
    caller.answer("> ", "/q")
    caller.expect(FILE_PROMPT, timeout=LIMIT)


@pytest.mark.parametrize("kind", ["raw", "telnet", "ssh"])
def test_every_small_transfer_ends(tmp_path, kind):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 2000)
    mine = tmp_path / "caller"
    mine.mkdir()
    data = os.urandom(SIZE)
    (site / "FILES" / NAME).write_bytes(data)
    with call_on(kind, site, tmp_path / "known_hosts", env={"PATH": f"{TOOLS}:/usr/bin:/bin"}) \
            as (board, caller):
        d.log_on(caller, "john doe", "secret")
        caller.key("f")
        caller.expect(FILE_PROMPT)
        for n in range(TRANSFERS):
            stored = site / "UPLOAD" / NAME
            if n % 2 == 0:
                (mine / NAME).unlink(missing_ok=True)
                if kind == "raw":
                    raw_download(board, caller, mine)
                else:
                    download(caller, "z", [NAME], into=mine, timeout=LIMIT)
                assert (mine / NAME).read_bytes() == data, f"download {n} arrived changed"
            else:
                stored.unlink(missing_ok=True)
                if kind == "raw":
                    raw_upload(board, caller, mine)
                else:
                    upload(caller, "z", [NAME], source=mine, timeout=LIMIT)
                assert stored.read_bytes() == data, f"upload {n} arrived changed"
