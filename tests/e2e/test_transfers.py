"""Downloads and uploads through the real board: real ZMODEM and XMODEM
transfers between the tools' DSZ (lrzsz behind the board's relay) and a
caller running lrzsz on its side of the telnet call, the command lines a
recording DSZ receives for every protocol, the name rule, uploads that
never change a file already there, and the description line of an upload,
with the inactivity timers at rest meanwhile; also a plain telnet client
carrying an upload."""

import json
import select
import subprocess
import os
import shutil
import stat

from lib import dialogues as d
from lib.board import Board
from lib.site import TOOLS, make_site
from lib.programs import need
from lib.pty_caller import PtyCaller
from lib.transfers import run_on_call, upload as upload_through_client
from lib.users import add_user

FILE_PROMPT = " Command [ D,G,L,Q,R,U,V,X,? ] => "
DOWNLOAD_PROTOCOL = "Select [X]/y, [Y]modem/BATCH, [Z]modem, or [A]bort : \r\n"
UPLOAD_PROTOCOL = "Select [X/y], [Y]modem/batch, [Z]modem or [A]bort: \r\n"
UPLOAD_NAME = "Enter File Name to U/L: "
BEGIN_DOWNLOAD = "Begin File Download NOW on YOUR end:"
BEGIN_UPLOAD = "Begin File UpLoad NOW on YOUR end:"
TEMPLATE = ("> FILENAME EXT   ######  ##-##-##   \x19\x11Begin Description//End Description"
            "\x10\x19")
EXCEEDED = "You EXCEEDED the allowable LINE Length, Try Again....\a"

# Every byte value, and the ones telnet and the protocols treat specially
# in runs: IAC, CR LF, CR NUL, NUL and ZMODEM's escape character.
EVERY_BYTE = (bytes(range(256)) * 8 + b"\xff" * 300 + b"\r\n" * 50 + b"\r\x00" * 50
              + b"\x00" * 100 + b"\x18" * 100 + b"\xff\xfe\xfd\xfb\xfa\xf0" * 20)


def name_prompt(number):
    return f"Enter File # [ {number}] to D/L,(A)bort, [<Cr> to Begin]: "


def tools_path():
    return f"{TOOLS}:{os.environ['PATH']}"


def file_area_site(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 2000)
    return site


def enter_file_area(board):
    caller = board.dial()
    d.log_on(caller, "john doe", "secret")
    caller.key("f")
    caller.expect(FILE_PROMPT)
    return caller


def describe(caller, line):
    """Types a description line at its prompt, below the template and the example."""
    caller.expect(TEMPLATE)
    caller.expect("INSTRUCTIONS ON PUTTING OUT SOME FIRES")
    caller.answer("> ", line)


def test_zmodem_download_and_upload_move_every_byte(tmp_path):
    site = file_area_site(tmp_path)
    random_bytes = os.urandom(300_000)
    (site / "FILES" / "EVERY.BIN").write_bytes(EVERY_BYTE)
    (site / "FILES" / "random.bin").write_bytes(random_bytes)
    mine = tmp_path / "caller"
    mine.mkdir()
    upload = mine / "SENT.BIN"
    upload.write_bytes(EVERY_BYTE + random_bytes[:50_000])
    upload.chmod(0o755)

    with Board(site, env={"PATH": tools_path()}) as board:
        caller = enter_file_area(board)
        caller.key("d")
        caller.answer(DOWNLOAD_PROTOCOL, "z", line=False)
        caller.answer(name_prompt(1), "every.bin")
        caller.answer(name_prompt(2), "RANDOM.BIN")
        caller.answer(name_prompt(3), "")
        caller.expect(BEGIN_DOWNLOAD)
        assert run_on_call(caller, ["rz", "-q"], cwd=mine) == 0
        caller.expect(FILE_PROMPT)

        caller.key("u")
        caller.answer(UPLOAD_PROTOCOL, "z", line=False)
        caller.expect(BEGIN_UPLOAD)
        assert run_on_call(caller, ["sz", "-q", "SENT.BIN"], cwd=mine) == 0
        describe(caller, "SENT     BIN    51234  01-02-26   Every byte there is")
        caller.expect(FILE_PROMPT)
        # The new line is listed last, with its star.
        caller.key("l")
        caller.answer("Press any key to continue .....\a", "x", line=False)
        listing = caller.expect("**** End of List ****")
        assert listing.rstrip(" \r\n").endswith(
            "*SENT     BIN    51234  01-02-26   Every byte there is\r\r\n\r \r\r\n\r"
            "**** End of List ****")
        caller.answer("Press any key to continue ................", "x", line=False)
        caller.expect(FILE_PROMPT)
        caller.key("q")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)

    assert (mine / "EVERY.BIN").read_bytes() == EVERY_BYTE
    assert (mine / "random.bin").read_bytes() == random_bytes
    received = site / "UPLOAD" / "SENT.BIN"
    assert received.read_bytes() == upload.read_bytes()
    # The sender asked for an executable file; the board never keeps that.
    assert stat.S_IMODE(received.stat().st_mode) & 0o111 == 0
    assert (site / "FILESDIR.TXT").read_bytes().endswith(
        b"*SENT     BIN    51234  01-02-26   Every byte there is\r\n")
    events = board.calls()[0]
    start = events.index(" Entered Files Menu")
    assert events[start:] == [
        " Entered Files Menu", " DL: EVERY.BIN", " DL: RANDOM.BIN", " Finished DownLoading",
        " Uploaded File", " Finished UpLoading", " Listed File DIR", " GoodBy/SignOff"]
    # Back in the data directory after each transfer: the next run started there.
    assert board.runs() == 2


def test_xmodem_download_and_a_ymodem_batch_upload(tmp_path):
    site = file_area_site(tmp_path)
    # XMODEM pads the last block: 256 values, eight times, fill whole blocks.
    payload = bytes(range(256)) * 8
    (site / "FILES" / "BYTES.DAT").write_bytes(payload)
    mine = tmp_path / "caller"
    mine.mkdir()
    batch = {"ONE.BIN": EVERY_BYTE, "TWO.BIN": os.urandom(5000)}
    for name, data in batch.items():
        (mine / name).write_bytes(data)
    with Board(site, env={"PATH": tools_path()}) as board:
        caller = enter_file_area(board)
        caller.key("d")
        caller.answer(DOWNLOAD_PROTOCOL, "x", line=False)
        caller.answer(name_prompt(1), "bytes.dat")
        caller.expect(BEGIN_DOWNLOAD)
        assert run_on_call(caller, ["rx", "-q", "-c", "GOT.DAT"], cwd=mine) == 0
        caller.expect(FILE_PROMPT)

        caller.key("u")
        caller.answer(UPLOAD_PROTOCOL, "y", line=False)
        caller.expect(BEGIN_UPLOAD)
        assert run_on_call(caller, ["sb", "-q", *batch], cwd=mine) == 0
        # One description for the whole batch.
        describe(caller, "ONE      BIN     3900  01-02-26   Both of them")
        shown = caller.expect(FILE_PROMPT)
        assert "Please give the following information" not in shown
        caller.close()
        board.wait_runs(2)
    assert (mine / "GOT.DAT").read_bytes() == payload
    for name, data in batch.items():
        assert (site / "UPLOAD" / name).read_bytes() == data
    assert (site / "FILESDIR.TXT").read_bytes() == (
        b"*ONE      BIN     3900  01-02-26   Both of them\r\n")


def recording_driver(tmp_path):
    """A bin directory whose dsz (lower case: DOS finds it for DSZ) writes
    its arguments and its current directory, one JSON line a run."""
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    record = tmp_path / "runs.jsonl"
    script = bin_dir / "dsz"
    script.write_text(
        "#!/usr/bin/python3\n"
        "import json, os, sys\n"
        f"with open({str(record)!r}, 'a') as out:\n"
        "    out.write(json.dumps({'argv': sys.argv[1:], 'cwd': os.getcwd()}) + '\\n')\n")
    script.chmod(0o755)
    return f"{bin_dir}:{os.environ['PATH']}", record


def runs(record):
    if not record.exists():
        return []
    return [json.loads(line) for line in record.read_text().splitlines()]


NINE = [f"F{n}.ZIP" for n in range(1, 10)]


def download(caller, protocol, names):
    caller.key("d")
    caller.answer(DOWNLOAD_PROTOCOL, protocol, line=False)
    for number, name in enumerate(names, 1):
        caller.answer(name_prompt(number), name)
    if protocol != "x" and len(names) < 9:
        caller.answer(name_prompt(len(names) + 1), "")
    if protocol == "x" and not names:
        caller.answer(name_prompt(1), "")
    shown = caller.expect(BEGIN_DOWNLOAD)
    caller.expect(FILE_PROMPT)
    return shown


def upload(caller, protocol, name=None):
    """An upload through a driver that receives nothing: no description is asked."""
    caller.key("u")
    caller.answer(UPLOAD_PROTOCOL, protocol, line=False)
    if protocol == "x":
        caller.answer(UPLOAD_NAME, name)
    caller.expect(BEGIN_UPLOAD)
    assert "Please give" not in caller.expect(FILE_PROMPT)


def test_the_driver_gets_the_command_lines_of_the_table(tmp_path):
    site = file_area_site(tmp_path)
    path, record = recording_driver(tmp_path)
    dl, ul = str(site / "FILES"), str(site / "UPLOAD")
    with Board(site, env={"PATH": path}) as board:
        caller = enter_file_area(board)
        download(caller, "x", ["one.zip"])
        download(caller, "x", [])
        shown = download(caller, "y", NINE)
        assert "[ 10]" not in shown
        download(caller, "y", [])
        download(caller, "z", NINE)
        download(caller, "z", [])
        upload(caller, "x", "up.zip")
        upload(caller, "x", "")
        upload(caller, "y")
        upload(caller, "z")
        # Without its directory the driver would work among the board's files.
        shutil.rmtree(site / "UPLOAD")
        upload(caller, "z")
        caller.close()
        board.wait_runs(2)
    assert runs(record) == [
        {"argv": ["sx", dl + "\\ONE.ZIP"], "cwd": dl},
        {"argv": ["sx", dl + "\\"], "cwd": dl},
        {"argv": ["sb", "-k", dl + "\\F1.ZIP"] + NINE[1:], "cwd": dl},
        {"argv": ["sb", "-k", dl + "\\"], "cwd": dl},
        {"argv": ["sz", dl + "\\F1.ZIP"] + NINE[1:], "cwd": dl},
        {"argv": ["sz", dl + "\\"], "cwd": dl},
        {"argv": ["ha", "on", "rc", "-y", ul + "\\UP.ZIP"], "cwd": ul},
        {"argv": ["ha", "on", "rc", "-y", ul + "\\"], "cwd": ul},
        {"argv": ["ha", "bo", "rb", ul], "cwd": ul},
        {"argv": ["rz", "-r", ul], "cwd": ul},
    ]
    events = board.calls()[0]
    assert events.count(" Finished DownLoading") == 6
    assert events.count(" Finished UpLoading") == 5
    assert events.count(" Uploaded File") == 5
    assert [e for e in events if e.startswith((" DL: ", " UL: "))] == (
        [" DL: ONE.ZIP"] + [" DL: " + n for n in NINE] * 2 + [" UL: UP.ZIP", " UL: "])


REFUSED_NAMES = ["..\\SECRET.TXT", "A\\B", "A>B", "A<B", "A|B", "C:FILE.ZIP", "A.B.C",
                 "SUB/FILE", "NAME 2", "TOOLONGNAME.ZIP", "NAME.ZIPX", "NAME.", ".ZIP", "*.*"]


def test_a_name_that_is_no_plain_dos_name_is_asked_again(tmp_path):
    site = file_area_site(tmp_path)
    path, record = recording_driver(tmp_path)
    with Board(site, env={"PATH": path}) as board:
        caller = enter_file_area(board)
        caller.key("d")
        caller.answer(DOWNLOAD_PROTOCOL, "z", line=False)
        for refused in REFUSED_NAMES:
            caller.answer(name_prompt(1), refused)
        caller.answer(name_prompt(1), "good.zip")
        caller.answer(name_prompt(2), "")
        caller.expect(BEGIN_DOWNLOAD)
        caller.expect(FILE_PROMPT)
        caller.key("u")
        caller.answer(UPLOAD_PROTOCOL, "x", line=False)
        for refused in REFUSED_NAMES:
            caller.answer(UPLOAD_NAME, refused)
        caller.answer(UPLOAD_NAME, "fine.zip")
        caller.expect(BEGIN_UPLOAD)
        caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)
    dl, ul = str(site / "FILES"), str(site / "UPLOAD")
    assert [r["argv"] for r in runs(record)] == [
        ["sz", dl + "\\GOOD.ZIP"], ["ha", "on", "rc", "-y", ul + "\\FINE.ZIP"]]
    events = board.calls()[0]
    assert [e for e in events if e.startswith((" DL: ", " UL: "))] == [" DL: GOOD.ZIP",
                                                                        " UL: FINE.ZIP"]


def test_shell_text_in_a_name_reaches_the_driver_as_typed_and_an_abort_runs_nothing(tmp_path):
    site = file_area_site(tmp_path)
    path, record = recording_driver(tmp_path)
    with Board(site, env={"PATH": path}) as board:
        caller = enter_file_area(board)
        download(caller, "z", ["$(ID)", "`ID`", "$HOME"])
        caller.key("d")
        caller.answer(DOWNLOAD_PROTOCOL, "y", line=False)
        for number, name in enumerate(["A.ZIP", "B.ZIP", "C.ZIP"], 1):
            caller.answer(name_prompt(number), name)
        caller.answer(name_prompt(4), "a")
        caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)
    dl = str(site / "FILES")
    assert runs(record) == [{"argv": ["sz", dl + "\\$(ID)", "`ID`", "$HOME"], "cwd": dl}]
    events = board.calls()[0]
    aborted = events[events.index(" Finished DownLoading") + 1:]
    assert aborted == [" DL: A.ZIP", " DL: B.ZIP", " DL: C.ZIP", " ** Dropped Carrier **"]


def arriving_driver(tmp_path):
    """A bin directory whose dsz brings a new file into its current
    directory on each run, as a real upload would."""
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    script = bin_dir / "dsz"
    script.write_text("#!/bin/sh\necho data > GOT$$.BIN\n")
    script.chmod(0o755)
    return f"{bin_dir}:{os.environ['PATH']}"


def test_the_description_line_of_an_upload(tmp_path):
    site = file_area_site(tmp_path)
    (site / "FILESDIR.TXT").write_bytes(b"OLD      ZIP     1234  01-01-90   An old file\r\n")
    exactly = "X" * 30 + " " + "Y" * 42          # 73 characters
    with Board(site, env={"PATH": arriving_driver(tmp_path)}) as board:
        caller = enter_file_area(board)
        caller.key("u")
        caller.answer(UPLOAD_PROTOCOL, "z", line=False)
        caller.expect(BEGIN_UPLOAD)
        for line in ["Z" * 74, "WORD " * 16]:
            describe(caller, line)
            caller.expect(EXCEEDED)
        describe(caller, exactly)
        caller.expect(FILE_PROMPT)
        for protocol, line in (("y", "stop/quit here"), ("x", "/Q")):
            caller.key("u")
            caller.answer(UPLOAD_PROTOCOL, protocol, line=False)
            if protocol == "x":
                caller.answer(UPLOAD_NAME, "new.zip")
            caller.expect(BEGIN_UPLOAD)
            describe(caller, line)
            caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)
    assert (site / "FILESDIR.TXT").read_bytes() == (
        b"OLD      ZIP     1234  01-01-90   An old file\r\n*" + exactly.encode() + b"\r\n")
    events = board.calls()[0]
    assert events[events.index(" Entered Files Menu") + 1:] == [
        " Uploaded File", " Finished UpLoading", " Uploaded File", " Finished UpLoading",
        " Uploaded File", " UL: NEW.ZIP", " Finished UpLoading", " ** Dropped Carrier **"]


def test_the_inactivity_timers_rest_while_the_description_is_typed(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 6000)
    respond = "Please Respond before -<<AUTO LOGOFF>>-"
    # One-millisecond polls: an unanswered line warns after about seven seconds.
    with Board(site, poll_ms=1, env={"PATH": arriving_driver(tmp_path)}) as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        caller.key("+")
        caller.expect(d.SYSOP_PROMPT)
        caller.key("x")
        caller.expect("Auto Resume now DeActivated..")
        caller.answer(d.SYSOP_PROMPT, "r", line=False)
        caller.answer(d.MENU_PROMPT, "f", line=False)
        for timers_were in ("off", "on"):
            caller.answer(FILE_PROMPT, "u", line=False)
            caller.answer(UPLOAD_PROTOCOL, "z", line=False)
            caller.expect("INSTRUCTIONS ON PUTTING OUT SOME FIRES")
            caller.expect("> ")
            # The warning would come after about seven seconds.
            assert respond not in caller.quiet(9), timers_were
            caller.line("/q")
            # Afterwards the timers act again, also when the sysop had them off.
            caller.answer(FILE_PROMPT, "r", line=False)
            caller.expect("Enter COMPLETE Text File Name to Display -->")
            caller.expect(respond, timeout=30)
            caller.answer("Press any key to continue ................", "x", line=False)
        caller.close()
        board.wait_runs(2)


def test_an_upload_with_a_path_lands_nowhere_but_plain_files_do_without_execute_bits(tmp_path):
    site = file_area_site(tmp_path)
    mine = tmp_path / "caller"
    (mine / "d").mkdir(parents=True)
    (mine / "d" / "RUNME").write_bytes(b"#!/bin/sh\necho owned\n")
    (mine / "PLAIN.SH").write_bytes(b"#!/bin/sh\necho plain\n")
    for script in (mine / "d" / "RUNME", mine / "PLAIN.SH"):
        script.chmod(0o755)
    # A subdirectory the sysop made is no way in either.
    (site / "UPLOAD" / "d").mkdir()
    with Board(site, env={"PATH": tools_path()}) as board:
        caller = enter_file_area(board)
        for protocol, sender in (("z", ["sz", "-q", "-f"]), ("y", ["sb", "-q", "-f"])):
            caller.key("u")
            caller.answer(UPLOAD_PROTOCOL, protocol, line=False)
            caller.expect(BEGIN_UPLOAD)
            run_on_call(caller, sender + ["d/RUNME", "PLAIN.SH"], cwd=mine)
            describe(caller, "/q")
            caller.expect(FILE_PROMPT)
            uploads = sorted(str(p.relative_to(site / "UPLOAD")) for p in (site / "UPLOAD").rglob("*"))
            assert uploads == ["PLAIN.SH", "d"], protocol
            plain = site / "UPLOAD" / "PLAIN.SH"
            assert plain.read_bytes() == b"#!/bin/sh\necho plain\n"
            assert stat.S_IMODE(plain.stat().st_mode) & 0o111 == 0, protocol
            plain.unlink()
        caller.close()
        board.wait_runs(2)
    assert "d/RUNME refused" in (site / "bbs.stderr").read_text()


def test_a_caller_hanging_up_in_an_upload_leaves_no_receiving_folder(tmp_path):
    site = file_area_site(tmp_path)
    mine = tmp_path / "caller"
    mine.mkdir()
    (mine / "BIG.BIN").write_bytes(os.urandom(8 << 20))
    with Board(site, env={"PATH": tools_path()}) as board:
        caller = enter_file_area(board)
        caller.key("u")
        caller.answer(UPLOAD_PROTOCOL, "z", line=False)
        caller.expect(BEGIN_UPLOAD)
        # A sender on a line that stops after its first 64 KiB: the caller hangs up.
        sender = subprocess.Popen(["sz", "-q", "BIG.BIN"], cwd=mine, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        sent = 0
        caller.sock.setblocking(True)
        while sent < 64 * 1024:
            readable, _, _ = select.select([caller.sock, sender.stdout], [], [], 5)
            assert readable, "the transfer did not start"
            if caller.sock in readable:
                sender.stdin.write(caller.sock.recv(4096))
                sender.stdin.flush()
            if sender.stdout in readable:
                data = os.read(sender.stdout.fileno(), 4096)
                caller.sock.sendall(data.replace(b"\xff", b"\xff\xff"))
                sent += len(data)
        caller.close()
        sender.kill()
        sender.wait()
        board.wait_runs(2)
    assert [p.name for p in (site / "UPLOAD").iterdir() if p.name.startswith(".")] == []


def upload_through(caller, protocol, sender, cwd, name=None):
    """An upload with the caller's lrzsz `sender`; returns what the board
    showed from its end to the next prompt or the description's template."""
    caller.key("u")
    caller.answer(UPLOAD_PROTOCOL, protocol, line=False)
    if name:
        caller.answer(UPLOAD_NAME, name)
    caller.expect(BEGIN_UPLOAD)
    assert run_on_call(caller, sender, cwd=cwd) == 0, sender
    return caller.expect_first(FILE_PROMPT, TEMPLATE)


def test_an_upload_never_changes_a_file_that_is_there(tmp_path):
    site = file_area_site(tmp_path)
    mine = tmp_path / "caller"
    mine.mkdir()
    there = os.urandom(100_000)
    (site / "UPLOAD" / "OLD.BIN").write_bytes(there)
    (site / "UPLOAD" / "OLD.BIN").chmod(0o640)
    for name in ("OLD.BIN", "old.bin", "NEW.BIN", "MORE.BIN"):
        (mine / name).write_bytes(os.urandom(300_000))
    with Board(site, env={"PATH": tools_path()}) as board:
        caller = enter_file_area(board)
        # Resume, overwrite and append, on either side: the ZMODEM receiver
        # skips the name before its data comes, and nothing is described.
        for options in ([], ["-r"], ["-y"], ["-+"]):
            shown = upload_through(caller, "z", ["sz", "-q", *options, "OLD.BIN"], mine)
            assert shown == FILE_PROMPT, options
        # The same name in another case: received, but not taken in.
        assert upload_through(caller, "z", ["sz", "-q", "-y", "old.bin"], mine) == FILE_PROMPT
        # In a YMODEM batch the taken name is left out and the others land.
        assert upload_through(caller, "y", ["sb", "-q", "OLD.BIN", "NEW.BIN"], mine) == TEMPLATE
        caller.expect("INSTRUCTIONS ON PUTTING OUT SOME FIRES")
        caller.answer("> ", "/q")
        caller.expect(FILE_PROMPT)
        # XMODEM asks for the name again, as for any name it refuses.
        caller.key("u")
        caller.answer(UPLOAD_PROTOCOL, "x", line=False)
        caller.answer(UPLOAD_NAME, "old.bin")
        caller.answer(UPLOAD_NAME, "more.bin")
        caller.expect(BEGIN_UPLOAD)
        assert run_on_call(caller, ["sx", "-q", "MORE.BIN"], cwd=mine) == 0
        describe(caller, "/q")
        caller.expect(FILE_PROMPT)
        caller.close()
        board.wait_runs(2)
    uploads = site / "UPLOAD"
    assert sorted(p.name for p in uploads.iterdir()) == ["MORE.BIN", "NEW.BIN", "OLD.BIN"]
    assert (uploads / "OLD.BIN").read_bytes() == there
    assert stat.S_IMODE((uploads / "OLD.BIN").stat().st_mode) == 0o640
    assert (uploads / "NEW.BIN").read_bytes() == (mine / "NEW.BIN").read_bytes()
    # XMODEM pads its last block.
    assert (uploads / "MORE.BIN").read_bytes().startswith((mine / "MORE.BIN").read_bytes())
    journal = board.journal()
    assert journal.count("refused: a file of that name is in the upload directory") == 2
    assert "old.bin refused" in journal
    assert [e for e in board.calls()[0] if e.startswith(" UL: ")] == [" UL: MORE.BIN"]


def test_uploaded_names_with_control_bytes_and_a_cancelled_upload_leave_nothing(tmp_path):
    site = file_area_site(tmp_path)
    mine = tmp_path / "caller"
    mine.mkdir()
    for name in ("A\x1b[2J.BIN", "B\nC.BIN"):
        (mine / name).write_bytes(b"payload")
    with Board(site, env={"PATH": tools_path()}) as board:
        caller = enter_file_area(board)
        sender = ["sz", "-q", "A\x1b[2J.BIN", "B\nC.BIN"]
        assert upload_through(caller, "z", sender, mine) == FILE_PROMPT
        # The caller's XMODEM sender gives up at once: nothing came.
        caller.key("u")
        caller.answer(UPLOAD_PROTOCOL, "x", line=False)
        caller.answer(UPLOAD_NAME, "GONE.ZIP")
        caller.expect(BEGIN_UPLOAD)
        caller.expect(b"C")                   # the receiver asks for the first block
        caller.send(b"\x18" * 8)
        assert "Please give" not in caller.expect(FILE_PROMPT)
        # The caller hangs up before his first block: the receiver, hung
        # up, leaves an empty file, which is not kept.
        caller.key("u")
        caller.answer(UPLOAD_PROTOCOL, "x", line=False)
        caller.answer(UPLOAD_NAME, "HUNGUP.ZIP")
        caller.expect(BEGIN_UPLOAD)
        caller.expect(b"C")
        caller.close()
        board.wait_runs(2)
    assert list((site / "UPLOAD").iterdir()) == []
    journal = board.journal()
    assert "A\\x1B[2J.BIN refused: its name holds control bytes" in journal
    assert "B\\x0AC.BIN refused: its name holds control bytes" in journal
    assert "\x1b" not in journal


def test_a_plain_telnet_given_8_and_E_carries_an_upload_holding_its_escape_key(tmp_path):
    need("telnet", "telnet")
    site = file_area_site(tmp_path)
    mine = tmp_path / "caller"
    mine.mkdir()
    # 0x1D is Ctrl-], the escape key of a telnet that keeps one.
    sent = (bytes(range(256)) * 16 + b"\x1d" * 200) * 20
    (mine / "ESCAPE.BIN").write_bytes(sent)
    with Board(site, env={"PATH": tools_path()}) as board:
        caller = PtyCaller(["telnet", "-8", "-E", "127.0.0.1", str(board.port)])
        try:
            d.log_on(caller, "john doe", "secret")
            caller.key("f")
            caller.expect(FILE_PROMPT)
            upload_through_client(caller, "z", ["ESCAPE.BIN"], source=mine)
        finally:
            caller.close()
        board.wait_runs(2)
    assert (site / "UPLOAD" / "ESCAPE.BIN").read_bytes() == sent
