"""Every protocol of the file menu (X, Y batch, Z), each way, on every kind
of line (telnet, raw TCP, SSH, telnet with the UTF-8 option), with lrzsz on
the caller's side: a file of 0xFF bytes, every byte value in turn, and a
megabyte of random bytes, each arriving byte for byte and in time. The
board asks for BINARY both ways on telnet itself; a 0xFF not doubled, or
doubled twice, would change the files."""

import random

import pytest

from lib import dialogues as d
from lib.board import DO, OPT_BINARY, WILL
from lib.site import TOOLS, make_site
from lib.transfers import FILE_PROMPT, LINE_KINDS, call_on, download, upload
from lib.users import add_user

FILES = {
    "FF.BIN": b"\xff" * 2048,
    "BYTES.BIN": bytes(range(256)) * 256,
    "RANDOM.BIN": random.Random(17).randbytes(1 << 20),
}
# XMODEM's megabyte is 8,192 blocks, each waiting for its answer: about ten
# seconds here. A relay that stalled at every turnaround would take minutes.
IN_TIME = 60


@pytest.mark.parametrize("direction", ["download", "upload"])
@pytest.mark.parametrize("kind", LINE_KINDS)
def test_every_file_arrives_byte_for_byte(tmp_path, kind, direction):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 2000)
    mine = tmp_path / "caller"
    mine.mkdir()
    source = site / "FILES" if direction == "download" else mine
    arrived = mine if direction == "download" else site / "UPLOAD"
    for name, data in FILES.items():
        (source / name).write_bytes(data)
    # One call for the three protocols: dialling in costs more than the
    # small files' transfers.
    with call_on(kind, site, tmp_path / "known_hosts", env={"PATH": f"{TOOLS}:/usr/bin:/bin"}) \
            as (board, caller):
        if kind.startswith("telnet"):
            assert {(WILL, OPT_BINARY), (DO, OPT_BINARY)} <= set(caller.options)
        d.log_on(caller, "john doe", "secret")
        caller.key("f")
        caller.expect(FILE_PROMPT)
        for protocol in "xyz":
            # XMODEM moves one file at a time; the others a batch of all three.
            batches = [[name] for name in FILES] if protocol == "x" else [list(FILES)]
            for batch in batches:
                if direction == "download":
                    download(caller, protocol, batch, into=mine, timeout=IN_TIME)
                else:
                    upload(caller, protocol, batch, source=mine, timeout=IN_TIME)
            for name, data in FILES.items():
                got = (arrived / name).read_bytes()
                assert got == data, f"{protocol}: {name}: {len(got)} bytes for {len(data)}"
                (arrived / name).unlink()
