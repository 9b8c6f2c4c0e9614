"""Offline mail through the real programs: a caller on a telnet line takes
his packet by ZMODEM (lrzsz), MultiMail opens it in a terminal, and the
replies written there come back by ZMODEM into the board's conferences
and private mail; the refusals of a reply packet that does not hold, and
a download broken off midway, which moves no mark."""

import io
import os
import re
import shlex
import shutil
import struct
import subprocess
import time
import zipfile

import pytest

from lib import dialogues as d
from lib.board import DEFAULT_TIMEOUT, Board, Timeout
from lib.messages import Message, put_messages, read_header
from lib.programs import need
from lib.site import BUILD, TOOLS, make_site
from lib.transfers import run_on_call
from lib.users import add_user, read_user

OFFLINE_PROMPT = "(D)ownload packet, (U)pload replies, (C)hoose conferences, (Q)uit => "
PROTOCOL = "Select [X]modem, [Y]modem, [Z]modem, or [A]bort : \r\n"
BEGIN_DOWNLOAD = "Begin File Download NOW on YOUR end:"
SEND_REPLIES = "Send KORVO.REP NOW on YOUR end:"
MAX_LINES = 20
CALLER = "127.0.0.2"


def tools_path():
    return f"{TOOLS}:{os.environ['PATH']}"


def offline_site(tmp_path):
    site = make_site(tmp_path / "site", conferences=(("General", 10), ("Retro", 10), ("Sysops", 5000)),
                     max_lines=MAX_LINES)
    (site / "OFFLINE.CFG").write_bytes(b"bbsid = KORVO\r\n")
    add_user(site, 1, "SAM SYSOP", "secret", 6000)
    add_user(site, 2, "JANE CALLER", "secret", 100)
    add_user(site, 3, "BOB READER", "secret", 100)
    put_messages(site, [
        Message("BOB READER", "ALL", 1, "Welcome to General", ["First line.", "Second line."]),
        Message("BOB READER", "A Very Long Addressee Name Here", 1, "A subject longer than 25 chars",
                ["Long fields."]),
        Message("SAM SYSOP", "ALL", 2, "Retro corner", ["8-bit talk."]),
        Message("BOB READER", "JANE CALLER", 0, "Just for Jane", ["Private words."]),
        Message("BOB READER", "SAM SYSOP", 0, "Not for Jane", ["Sysop only."]),
        Message("SAM SYSOP", "ALL", 3, "Sysops only", ["Above her level."]),
    ], max_lines=MAX_LINES)
    return site


def offline_menu(board, name="jane caller", mail="n"):
    caller = board.dial(source=CALLER)
    d.sign_on(caller)
    d.give_name(caller, name)
    d.give_password(caller, "secret")
    d.through_welcome(caller)
    caller.answer(d.BULLETIN_PROMPT, "")
    caller.answer(d.ANY_KEY, "x", line=False)
    if mail is not None:
        caller.answer("Read Your Mail Now (Y/N) ? \a", mail, line=False)
    caller.expect(d.MENU_PROMPT)
    caller.key("q")
    caller.expect(OFFLINE_PROMPT)
    return caller


def download(caller, into):
    caller.key("d")
    caller.answer(PROTOCOL, "z", line=False)
    caller.expect(BEGIN_DOWNLOAD)
    return run_on_call(caller, ["rz", "-q"], cwd=into)


def upload(caller, path):
    caller.key("u")
    caller.answer(PROTOCOL, "z", line=False)
    caller.expect(SEND_REPLIES)
    status = run_on_call(caller, ["sz", "-q", path.name], cwd=path.parent)
    return status, caller.expect(OFFLINE_PROMPT)


def decode_mbf(raw):
    """A Microsoft binary single as the reader takes an index value."""
    b0, b1, b2, exponent = raw
    if exponent == 0:
        return 0
    mantissa = 0x800000 | b0 | b1 << 8 | (b2 & 0x7F) << 16
    shift = 24 + 128 - exponent
    return mantissa >> shift if shift >= 0 else mantissa << -shift


def check_indexes(packet):
    """Every NDX value names a header block of MESSAGES.DAT (of that
    conference, for NNN.NDX); returns the values by file."""
    messages = packet["MESSAGES.DAT"]
    found = {}
    for name, data in packet.items():
        if not name.endswith(".NDX"):
            continue
        assert len(data) % 5 == 0, name
        values = []
        for at in range(0, len(data), 5):
            record = decode_mbf(data[at:at + 4])
            header = messages[(record - 1) * 128:record * 128]
            assert len(header) == 128 and header[122] == 0xE1, (name, record)
            conference, = struct.unpack_from("<H", header, 123)
            assert data[at + 4] == conference & 0xFF, (name, record)
            if name != "PERSONAL.NDX":
                assert conference == int(name[:3]), (name, record)
            values.append(record)
        found[name] = values
    return found


class MultiMail:
    """Debian's MultiMail (`mm`) on a packet, in a detached tmux terminal."""

    def __init__(self, home, packet):
        need("mm", "multimail")
        need("tmux", "tmux")
        need("unzip", "unzip")
        need("zip", "zip")
        self.home = home
        self.replies = home / "up"
        for sub in ("down", "up"):
            (home / sub).mkdir(parents=True, exist_ok=True)
        shutil.copy(packet, home / "down" / packet.name)
        editor = home / "editor.sh"
        editor.write_text('#!/bin/sh\nprintf "Hello from MultiMail.\\nSecond reply line.\\n" > "$1"\n')
        editor.chmod(0o755)
        # Written beforehand, so that the first run asks no questions.
        (home / ".mmailrc").write_text(
            f"Version: 0.52\nUserName: Jane Caller\nmmHomeDir: {home}/mmail\n"
            f"TempDir: {home}/mmail\neditor: {editor}\nPacketDir: {home}/down\n"
            f"ReplyDir: {home}/up\nUseTaglines: No\nAutoSaveReplies: Yes\nUseLynxNav: Yes\n"
            "IgnoreNDX: No\nUseColors: No\n")
        self.socket = f"korvo-mm-{os.getpid()}-{id(self)}"
        command = f"HOME={shlex.quote(str(home))} TERM=xterm mm {shlex.quote(str(home / 'down' / packet.name))}"
        self.tmux("new-session", "-d", "-x", "100", "-y", "30", command + "; sleep 30")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=True,
                              capture_output=True, text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p")

    def wait(self, text, timeout=DEFAULT_TIMEOUT):
        deadline = time.time() + timeout
        while time.time() < deadline:
            shown = self.screen()
            if text in shown:
                return shown
            time.sleep(0.05)
        raise Timeout(f"MultiMail never showed {text!r}:\n{self.screen()}")

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def cursor_line(self):
        """The list line in reverse video, the one the cursor is on."""
        for line in self.tmux("capture-pane", "-p", "-e").splitlines():
            if re.search(r"\x1b\[(?:[0-9;]*;)?7m", line):
                return re.sub(r"\x1b\[[0-9;]*m|[\x0e\x0f]", "", line)
        return ""

    def select(self, text):
        """Moves the cursor down the list, then up, to the line with `text`."""
        for key in ["Down"] * 10 + ["Up"] * 20:
            line = self.cursor_line()
            if text in line:
                return
            self.keys(key)
            # Moved, or at the end of the list: the line stays.
            for _ in range(25):
                if self.cursor_line() != line:
                    break
                time.sleep(0.02)
        raise Timeout(f"no list line with {text!r}:\n{self.screen()}")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def area_counts(screen):
    """Area number or tag -> (total, unread) from MultiMail's area list."""
    counts = {}
    for line in screen.splitlines():
        words = line.strip("x# ").split()
        if len(words) >= 3 and words[-1].isdigit() and words[-2].isdigit():
            counts[" ".join(words[:-2])] = (int(words[-2]), int(words[-1]))
    return counts


def stored_text(site, block):
    data = (site / "KORVOMSG.DAT").read_bytes()[block * MAX_LINES * 80:(block + 1) * MAX_LINES * 80]
    lines = []
    for at in range(0, len(data), 80):
        record = data[at:at + 80]
        if record[:1] == b"\xff":
            continue
        lines.append(record.split(b"\r")[0].decode("cp437"))
    return lines


def test_a_packet_read_in_multimail_and_its_replies_saved_once(tmp_path):
    site = offline_site(tmp_path)
    mine = tmp_path / "caller"
    mine.mkdir()
    with Board(site, env={"PATH": tools_path()}) as board:
        caller = offline_menu(board)
        assert download(caller, mine) == 0
        shown = caller.expect(OFFLINE_PROMPT)
        assert "Packet sent: 4 messages" in shown, shown[-300:]
        with zipfile.ZipFile(mine / "KORVO.QWK") as archive:
            packet = {name: archive.read(name) for name in archive.namelist()}
        indexes = check_indexes(packet)
        assert sorted(indexes) == ["000.NDX", "001.NDX", "002.NDX", "PERSONAL.NDX"]
        assert len(indexes["001.NDX"]) == 2 and indexes["PERSONAL.NDX"] == indexes["000.NDX"]
        assert b"Sysops" not in packet["CONTROL.DAT"] and b"Not for Jane" not in packet["MESSAGES.DAT"]

        reader = MultiMail(tmp_path / "home", mine / "KORVO.QWK")
        try:
            areas = area_counts(reader.wait("Subscribed Areas"))
            assert areas["PERS Letters addressed to you"] == (1, 1), areas
            assert areas["0 Private Mail"] == (1, 1), areas
            assert areas["1 General"] == (2, 2), areas
            assert areas["2 Retro"] == (1, 1), areas
            assert not any("Sysops" in name for name in areas), areas
            # General, sorted by subject: the long fields first.
            reader.select("1  General")
            reader.keys("Enter")
            reader.wait("Unread in General")
            reader.select("A subject longer")
            reader.keys("Enter")
            shown = reader.wait("Long fields.")
            assert "To: A Very Long Addressee Name Her" in shown, shown
            assert "Subj: A subject longer than 25 chars" in shown, shown
            reader.keys("Left")
            reader.wait("Unread in General")
            reader.select("Welcome to General")
            reader.keys("Enter")
            shown = reader.wait("Second line.")
            assert "First line." in shown and "From: BOB READER" in shown, shown
            # A public reply, then a private one from the private mail.
            reader.keys("r")
            reader.wait("Reply goes to area:")
            reader.keys("Enter")
            reader.wait("Subj: Re: Welcome to General")
            reader.keys("Enter")
            reader.wait("Make letter private?")
            reader.keys("n")
            reader.wait("Cancel this letter?")
            reader.keys("n")
            reader.keys("Left")
            reader.wait("Unread in General")
            reader.keys("Left")
            reader.wait("Subscribed Areas")
            reader.select("0  Private Mail")
            reader.keys("Enter")
            reader.wait("in Private Mail")
            reader.keys("Enter")
            reader.wait("Private words.")
            reader.keys("r")
            reader.wait("Reply goes to area:")
            reader.keys("Enter")
            reader.wait("Subj: Re: Just for Jane")
            reader.keys("Enter")
            reader.wait("Cancel this letter?")
            reader.keys("n")
            rep = reader.replies / "korvo.rep"
            deadline = time.time() + DEFAULT_TIMEOUT
            while True:
                try:
                    with zipfile.ZipFile(rep) as archive:
                        if b"Re: Just for Jane" in archive.read("KORVO.MSG"):
                            break
                except (FileNotFoundError, zipfile.BadZipFile, KeyError):
                    pass
                assert time.time() < deadline, "MultiMail wrote no reply packet"
                time.sleep(0.05)
        finally:
            reader.close()

        status, shown = upload(caller, rep)
        assert status == 0
        assert "Replies saved: 2" in shown, shown
        # The same packet again: nothing is saved twice.
        status, shown = upload(caller, rep)
        assert "2 of them had been saved before" in shown, shown
        caller.key("q")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)

    public, private = read_header(site, 7), read_header(site, 8)
    assert read_header(site, 9)["serial"] == 0
    assert public["from"].rstrip() == b"JANE CALLER" and public["to"].rstrip() == b"BOB READER"
    assert public["conference"] == 1 and public["subject"].rstrip() == b"Re: Welcome to General"
    assert stored_text(site, public["block"])[:2] == ["Hello from MultiMail.", "Second reply line."]
    assert private["conference"] == 0 and private["to"].rstrip() == b"BOB READER"
    assert private["subject"].rstrip() == b"Re: Just for Jane"
    assert read_user(site, 3)["waiting"] == 2
    events = board.calls()[0]
    assert " QWK Packet Sent, Mssgs: 4" in events
    assert events.count(" QWK Replies Received: 2") == 1 and " QWK Replies Received: 0" in events
    # The site check reads the files offline mail left as sound.
    check = subprocess.run([str(BUILD / "bbscheck")], cwd=site, capture_output=True, text=True,
                           env={"PATH": tools_path()})
    assert "KORVOQWK.DAT" not in check.stdout and "KORVOREP.DAT" not in check.stdout, check.stdout
    assert (site / "KORVOQWK.DAT").read_bytes() == b"2 7 1 2\r\n"


def rep_block(text):
    return text.ljust(128, b" ")


def reply_packet(bbsid=b"KORVO", conference=1, inner=None, text=b"An answer.\xe3"):
    """A REP as readers write it: the BBSID block, a header block, the text."""
    header = (b" " + str(conference).encode().ljust(7) + b"01-04-27" + b"12:00"
              + b"ALL".ljust(25) + b"JANE CALLER".ljust(25) + b"Made by hand".ljust(25)
              + b" " * 12 + b" " * 8 + b"2".ljust(6) + b"\xe1" + struct.pack("<H", conference)
              + b"\x00\x00 ")
    messages = rep_block(bbsid) + header + rep_block(text)
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(inner or "KORVO.MSG", messages)
    return out.getvalue()


def test_refused_reply_packets_and_a_broken_download(tmp_path):
    site = offline_site(tmp_path)
    mine = tmp_path / "caller"
    mine.mkdir()
    good = reply_packet()
    cases = [
        ("another board's BBSID", reply_packet(bbsid=b"OTHER", inner="KORVO.MSG"), "made for another board"),
        ("cut short", good[:len(good) // 2], "damaged"),
        ("a zip bomb", reply_packet(text=b" " * (9 << 20)), "damaged"),
        ("a closed conference", reply_packet(conference=3), "conference 3 is not open to you"),
    ]
    with Board(site, env={"PATH": tools_path()}) as board:
        # The caller hangs up in the middle of the download.
        caller = offline_menu(board)
        caller.key("d")
        caller.answer(PROTOCOL, "z", line=False)
        caller.expect(BEGIN_DOWNLOAD)
        caller.expect("rz\r")
        caller.close()
        board.wait_runs(2)
        assert not (site / "KORVOQWK.DAT").exists()
        assert list((site / "OFFLINE").iterdir()) == []

        caller = offline_menu(board)
        # The caller breaks the download off (ZMODEM's cancel) once it began.
        caller.key("d")
        caller.answer(PROTOCOL, "z", line=False)
        caller.expect(BEGIN_DOWNLOAD)
        caller.expect("rz\r")
        caller.send(b"\x18" * 10 + b"\x08" * 10)
        assert "Download not completed" in caller.expect(OFFLINE_PROMPT)
        assert not (site / "KORVOQWK.DAT").exists()

        for what, data, reason in cases:
            path = mine / "KORVO.REP"
            path.write_bytes(data)
            status, shown = upload(caller, path)
            assert status == 0, what
            assert "Reply packet refused: " in shown and reason in shown, (what, shown)
        assert read_header(site, 7)["serial"] == 0
        # The packet is whole now: the mark moves past it, and nothing of it stays.
        assert download(caller, mine) == 0
        assert "Packet sent: 4 messages" in caller.expect(OFFLINE_PROMPT)
        assert (site / "KORVOQWK.DAT").read_bytes() == b"2 7 1 2\r\n"
        assert list((site / "OFFLINE").iterdir()) == []
        caller.key("q")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(3)

    refusals = [line for line in (site / "bbs.stderr").read_text().splitlines() if "refused" in line]
    assert len(refusals) == len(cases), refusals
    assert refusals[0].startswith("bbs: KORVO.REP from JANE CALLER refused: made for another board"), refusals
    assert board.calls()[1].count(" QWK Replies Refused") == len(cases)
    assert " QWK Packet Sent, Mssgs: 4" not in board.calls()[0]
