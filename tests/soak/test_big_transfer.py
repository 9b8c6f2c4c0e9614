"""A file of over 100 MB through the board, each way, by every protocol of
the file menu on every kind of line (XMODEM, a block at a time, on telnet
only: there it takes ten to twenty minutes each way). Byte for byte."""

import os

import pytest

from lib import dialogues as d
from lib.site import TOOLS, make_site
from lib.transfers import FILE_PROMPT, LINE_KINDS, call_on, download, upload
from lib.users import add_user

SIZE = 105 * 1024 * 1024
NAME = "BIG.BIN"
CASES = [(kind, direction, protocol)
         for kind in LINE_KINDS for direction in ("download", "upload") for protocol in "xyz"
         if protocol != "x" or kind == "telnet"]


@pytest.mark.parametrize("kind, direction, protocol", CASES,
                         ids=["-".join(case) for case in CASES])
def test_a_file_over_100_mb_arrives_byte_for_byte(tmp_path, kind, direction, protocol):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 2000)
    mine = tmp_path / "caller"
    mine.mkdir()
    source = site / "FILES" if direction == "download" else mine
    arrived = mine if direction == "download" else site / "UPLOAD"
    data = os.urandom(SIZE)
    (source / NAME).write_bytes(data)
    with call_on(kind, site, tmp_path / "known_hosts", env={"PATH": f"{TOOLS}:/usr/bin:/bin"}) \
            as (board, caller):
        d.log_on(caller, "john doe", "secret")
        caller.key("f")
        caller.expect(FILE_PROMPT)
        move = download if direction == "download" else upload
        place = {"into": mine} if direction == "download" else {"source": mine}
        seconds = move(caller, protocol, [NAME], timeout=3600, **place)
    print(f"{kind} {direction} {protocol}: {SIZE / seconds / 1e6:.1f} MB/s")
    assert (arrived / NAME).read_bytes() == data
