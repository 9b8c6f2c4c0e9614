"""The caller's side of a file transfer: an lrzsz program joined to a
scripted caller (telnet, raw, SSH, rlogin, or a client program on its
terminal), so that a test (or a benchmark) moves
real files through the board.

    caller.expect("Begin File Download NOW on YOUR end:")
    code = run_on_call(caller, ["rz", "-y"], cwd=downloads)

Everything the board sends after the caller's mark goes to the program's
standard input; the program's output goes to the board as the line wants
it (0xFF doubled on telnet, as it is on a raw line and through the SSH
client's terminal). What arrives is also kept in the caller's transcript,
so the dialogue goes on with caller.expect() afterwards.
"""

import contextlib
import os
import select
import subprocess
import time

from lib.board import DO, DONT, IAC, SB, SE, WILL, WONT, Board, RawCaller, Timeout, free_port
from lib.pty_caller import PtyCaller
from lib.rlogin_caller import RloginCaller
from lib.ssh_caller import ssh_dial

CHUNK = 65536


def decode_telnet(caller, chunk):
    """Adds the data bytes of `chunk` to the caller's transcript, answering
    negotiation as Caller does; returns the data bytes. Data between
    commands is copied whole, so that megabytes decode quickly."""
    buf = caller.pending + chunk
    out = bytearray()
    i = 0
    while i < len(buf):
        at = buf.find(IAC, i)
        if at < 0:
            out += buf[i:]
            i = len(buf)
            break
        out += buf[i:at]
        if at + 1 >= len(buf):
            i = at
            break
        command = buf[at + 1]
        if command == IAC:
            out.append(IAC)
            i = at + 2
        elif command in (WILL, WONT, DO, DONT):
            if at + 2 >= len(buf):
                i = at
                break
            caller._answer(command, buf[at + 2])
            i = at + 3
        elif command == SB:
            end = buf.find(bytes([IAC, SE]), at)
            if end < 0:
                i = at
                break
            i = end + 2
        else:
            i = at + 2
    caller.pending = bytearray(buf[i:])
    caller.data += out
    return bytes(out)


class TelnetWire:
    """The connection of a telnet caller: IAC doubled out, commands answered in."""

    def __init__(self, caller):
        self.caller = caller
        caller.sock.setblocking(True)

    def fileno(self):
        return self.caller.sock.fileno()

    def receive(self):
        """The data bytes that arrived (None once the call is closed)."""
        chunk = self.caller.sock.recv(CHUNK)
        return decode_telnet(self.caller, chunk) if chunk else None

    def send(self, data):
        self.caller.sock.sendall(data.replace(b"\xff", b"\xff\xff"))

    def done(self):
        self.caller.sock.settimeout(0.05)


class RawWire(TelnetWire):
    """The connection of a raw-line caller: every byte is data."""

    def receive(self):
        chunk = self.caller.sock.recv(CHUNK)
        if not chunk:
            return None
        self.caller.data += chunk
        return chunk

    def send(self, data):
        self.caller.sock.sendall(data)


class TerminalWire:
    """The terminal of a client program (SSH, telnet): raw while the client
    runs a session."""

    def __init__(self, caller):
        self.caller = caller

    def fileno(self):
        return self.caller.fd

    def receive(self):
        try:
            chunk = os.read(self.caller.fd, CHUNK)
        except OSError:
            chunk = b""
        if not chunk:
            return None
        self.caller.data += chunk
        return chunk

    def send(self, data):
        while data:
            data = data[os.write(self.caller.fd, data):]

    def done(self):
        pass


def wire(caller):
    if isinstance(caller, PtyCaller):  # an SSH client on its terminal too
        return TerminalWire(caller)
    # rlogin has no escaping: every byte is data, as on a raw line.
    if isinstance(caller, (RawCaller, RloginCaller)):
        return RawWire(caller)
    return TelnetWire(caller)


def run_on_call(caller, argv, cwd, timeout=60):
    """Runs `argv` (an lrzsz program) with the call as its line until it
    ends; returns its exit status. The bytes already received after the
    caller's mark are its first input. os.write to the program's pipe may
    block while it works; it reads all the time, so the wait is short."""
    program = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    stdin, stdout = program.stdin.fileno(), program.stdout.fileno()
    # Readable once the program has ended: its output may close a moment
    # before it ends, and the wait must not last until the board speaks.
    ended = os.pidfd_open(program.pid)
    waiting = bytes(caller.data[caller.mark:])
    line = wire(caller)
    deadline = time.time() + timeout
    program_out_open = True
    try:
        while program.poll() is None or program_out_open:
            if time.time() > deadline:
                program.kill()
                raise Timeout(f"{argv[0]} did not finish" + caller.transcript())
            try:
                while waiting:
                    waiting = waiting[os.write(stdin, waiting):]
            except BrokenPipeError:
                waiting = b""
            readers = [line, ended] + ([stdout] if program_out_open else [])
            readable, _, _ = select.select(readers, [], [], 0.2)
            if stdout in readable:
                data = os.read(stdout, CHUNK)
                if data:
                    line.send(data)
                else:
                    program_out_open = False
            if line in readable and program.poll() is None:
                data = line.receive()
                if data is None:
                    caller.eof = True
                    program.kill()
                    break
                waiting = data
    finally:
        os.close(ended)
        try:
            program.stdin.close()
        except BrokenPipeError:
            pass
        program.stdout.close()
        line.done()
    # The mark stays: the board's next lines may have come in with the
    # program's last bytes, and expect() finds them after the transfer.
    return program.wait()


# --- the file menu's transfers, driven from the caller's side -------------

FILE_PROMPT = " Command [ D,G,L,Q,R,U,V,X,? ] => "
DOWNLOAD_PROTOCOL = "Select [X]/y, [Y]modem/BATCH, [Z]modem, or [A]bort : \r\n"
UPLOAD_PROTOCOL = "Select [X/y], [Y]modem/batch, [Z]modem or [A]bort: \r\n"
BEGIN_DOWNLOAD = "Begin File Download NOW on YOUR end:"
BEGIN_UPLOAD = "Begin File UpLoad NOW on YOUR end:"
# The caller's lrzsz program for each protocol key and direction (YMODEM in
# 1K blocks, as the board sends it).
RECEIVERS = {"x": ["rx", "-q", "-c"], "y": ["rb", "-q"], "z": ["rz", "-q"]}
SENDERS = {"x": ["sx", "-q"], "y": ["sb", "-q", "-k"], "z": ["sz", "-q"]}


def name_prompt(number):
    return f"Enter File # [ {number}] to D/L,(A)bort, [<Cr> to Begin]: "


def download(caller, protocol, names, into, timeout=60):
    """From the file-menu prompt just received: downloads `names` (one for
    X, a batch for Y and Z) into the directory `into`; back at the prompt.
    Returns the seconds the transfer took."""
    caller.key("d")
    caller.answer(DOWNLOAD_PROTOCOL, protocol, line=False)
    for number, name in enumerate(names, 1):
        caller.answer(name_prompt(number), name)
    if protocol != "x":
        caller.answer(name_prompt(len(names) + 1), "")
    caller.expect(BEGIN_DOWNLOAD)
    argv = RECEIVERS[protocol] + (names if protocol == "x" else [])
    start = time.perf_counter()
    status = run_on_call(caller, argv, cwd=into, timeout=timeout)
    seconds = time.perf_counter() - start
    assert status == 0, f"{argv} ended with {status}" + caller.transcript()
    caller.expect(FILE_PROMPT)
    return seconds


def upload(caller, protocol, names, source, timeout=60):
    """From the file-menu prompt just received: uploads `names` from the
    directory `source` (the X upload names its one file at the board's
    prompt) and leaves the description; back at the prompt. Returns the
    seconds the transfer took."""
    caller.key("u")
    caller.answer(UPLOAD_PROTOCOL, protocol, line=False)
    if protocol == "x":
        caller.answer("Enter File Name to U/L: ", names[0])
    caller.expect(BEGIN_UPLOAD)
    argv = SENDERS[protocol] + list(names)
    start = time.perf_counter()
    status = run_on_call(caller, argv, cwd=source, timeout=timeout)
    seconds = time.perf_counter() - start
    assert status == 0, f"{argv} ended with {status}" + caller.transcript()
    caller.expect("INSTRUCTIONS ON PUTTING OUT SOME FIRES")
    caller.answer("> ", "/q")
    caller.expect(FILE_PROMPT)
    return seconds


# --- the kinds of line ------------------------------------------------------

LINE_KINDS = ("telnet", "raw", "ssh", "telnet,utf8")


@contextlib.contextmanager
def call_on(kind, site, known_hosts, **board_options):
    """A board answering on a line of `kind` ("telnet", "raw", "ssh", with
    ",option" after it for a line option) and a caller dialled in on it (the
    sign-on banner received): yields (board, caller)."""
    port = free_port()
    transport, _, option = kind.partition(",")
    com_value = f"{transport}:127.0.0.1:{port}" + (f",{option}" if option else "")
    with Board(site, port=port, com_value=com_value, **board_options) as board:
        encoding = "utf-8" if option == "utf8" else "cp437"
        if transport == "ssh":
            caller = ssh_dial(board, known_hosts)
        else:
            caller = board.dial(kind=RawCaller if transport == "raw" else None, encoding=encoding)
        try:
            yield board, caller
        finally:
            caller.close()
