"""The real bbs on a free loopback port, and a scripted caller that dials in
over telnet.

    site = make_site(tmp_path / "site")
    with Board(site) as board:
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        caller.key("n")
        ...
        board.wait_runs(2)          # the call ended and the board restarted
    assert "GoodBy/SignOff" in board.activity_log()

Every expect() that fails raises with the transcript of the call, so a
failing test shows what the caller saw.

Board(site, faketime="+Ns") runs the board under faketime; with
movable_clock=True, board.move_clock(seconds) puts its clock forward in the
middle of a call (for the time limit of a call, for example).
"""

import os
import random
import shutil
import signal
import socket
import subprocess
import time
from pathlib import Path

from lib.site import BUILD

SOURCE = Path(os.environ.get("KORVO_SOURCE", Path(__file__).resolve().parents[2]))

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
OPT_BINARY, OPT_ECHO, OPT_SGA = 0, 1, 3

DEFAULT_TIMEOUT = 20


def free_port():
    """A port no one listens on. Taken below the kernel's range for the
    source ports of outgoing connections, so that no caller's connection
    of the parallel tests takes it before the board listens on it."""
    low, _ = (int(n) for n in Path("/proc/sys/net/ipv4/ip_local_port_range").read_text().split())
    while True:
        port = random.randrange(10000, max(low, 10001))
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port


def install_sample_screens(site):
    """Copies the sample screens, jokes and master bulletin into a site."""
    site = Path(site)
    for name in (SOURCE / "site" / "data").iterdir():
        shutil.copy(name, site / name.name)
    (site / "ANSI").mkdir(exist_ok=True)
    for name in (SOURCE / "site" / "ansi").iterdir():
        shutil.copy(name, site / "ANSI" / name.name)


def seconds_until(hh, mm, ss):
    """A faketime offset that puts the local clock at hh:mm:ss now (today,
    or later today / tomorrow), as the "+Ns" form."""
    now = time.localtime()
    target = hh * 3600 + mm * 60 + ss
    current = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec
    delta = target - current
    return f"{delta:+d}s"


class Timeout(AssertionError):
    pass


BANNER = "*K*B*B*S*"


def dial_until_answered(make_caller, timeout=DEFAULT_TIMEOUT, banner=BANNER):
    """Dials with `make_caller()` until the call is answered (the sign-on
    banner arrives). A board still starting answers BUSY: dial again, for up
    to `timeout` seconds (0: once only)."""
    deadline = time.time() + timeout
    while True:
        caller = make_caller()
        try:
            caller.expect(banner, timeout=DEFAULT_TIMEOUT)
            return caller
        except Timeout:
            busy = "BUSY" in caller.text()
            caller.close()
            if not busy or time.time() >= deadline:
                raise
            time.sleep(0.05)


class Board:
    """One bbs process in a site directory, answering on COM1. `program`
    runs another bbs than the one of KORVO_BUILD (an installed one)."""

    def __init__(self, site, port=None, poll_ms=4, faketime=None, env=None,
                 com_value=None, movable_clock=False, program=None, wrapper=()):
        self.site = Path(site)
        self.program = Path(program) if program else BUILD / "bbs"
        self.wrapper = list(wrapper)    # a command that runs the board
        self.port = port or free_port()
        self.poll_ms = poll_ms
        self.faketime = faketime
        # A movable clock reads its offset from a file beside the site, so
        # that a test can put the time forward in the middle of a call.
        self.clock_file = None
        if movable_clock:
            self.faketime = faketime or "+0s"
            self.clock_file = self.site.parent / (self.site.name + ".clock")
            self.clock_file.write_text(self.faketime + "\n")
        self.extra_env = env or {}
        self.com_value = com_value or f"telnet:127.0.0.1:{self.port}"
        self.process = None
        self.stderr_path = self.site / "bbs.stderr"

    def environment(self):
        env = dict(os.environ)
        env["KORVO_COM1"] = self.com_value
        env["KORVO_POLL_MS"] = str(self.poll_ms)
        env.pop("LISTEN_FDS", None)
        env.pop("LISTEN_PID", None)
        if self.faketime is not None:
            if self.clock_file:
                env["FAKETIME_TIMESTAMP_FILE"] = str(self.clock_file)
                env["FAKETIME_NO_CACHE"] = "1"
            else:
                env["FAKETIME"] = self.faketime
            env["LD_PRELOAD"] = find_libfaketime()
            env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        env.update(self.extra_env)
        return env

    def start(self, wait=True):
        self.process = subprocess.Popen(
            self.wrapper + [str(self.program)], cwd=self.site, env=self.environment(),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(self.stderr_path, "ab"), start_new_session=True)
        if wait:
            self.wait_runs(1)
        return self

    def stop(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(5)

    def move_clock(self, seconds):
        """Puts the board's clock `seconds` forward (movable clock only)."""
        offset = int(self.clock_file.read_text().strip()[:-1]) + seconds
        self.clock_file.write_text(f"{offset:+d}s\n")

    def __enter__(self):
        if not self.process:
            self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    # --- files of the site ---------------------------------------------
    def read(self, name):
        path = self.site / name
        return path.read_bytes() if path.exists() else b""

    def activity_log(self):
        return self.read("ACTIVITY.LOG").decode("cp437")

    def events(self):
        """The event texts of the activity log, without date and time."""
        return [line[19:] for line in self.activity_log().split("\r\n") if line]

    def calls(self):
        """The events of each run, without the " System Reset/Run" that
        starts it: one list per run, the last one for the run now waiting."""
        runs = []
        for event in self.events():
            if event == " System Reset/Run":
                runs.append([])
            elif runs:
                runs[-1].append(event)
        return runs

    def runs(self):
        return self.activity_log().count(" System Reset/Run\r\n")

    def wait_runs(self, count, timeout=DEFAULT_TIMEOUT):
        """Waits until the board has started `count` runs: the last run has
        repaired its files and goes on to wait for a call. Until its modem
        answers, a call hears BUSY, which dial() dials through."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.runs() >= count:
                return
            if self.process and self.process.poll() is not None:
                raise AssertionError(f"bbs ended with {self.process.returncode}: "
                                     + self.stderr_path.read_text(errors="replace"))
            time.sleep(0.05)
        raise Timeout(f"board did not reach run {count}; log:\n{self.activity_log()}")

    def wait_event(self, event, timeout=DEFAULT_TIMEOUT):
        """Waits until the activity log holds `event` (its text after the
        date and time)."""
        deadline = time.time() + timeout
        while event not in self.events():
            if time.time() > deadline:
                raise Timeout(f"{event!r} never logged; log:\n{self.activity_log()}")
            time.sleep(0.05)

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        return self.process.wait(timeout)

    # --- callers ---------------------------------------------------------
    def dial(self, binary=True, timeout=DEFAULT_TIMEOUT, host="127.0.0.1", source=None,
             encoding="cp437", kind=None):
        """Dials in and waits until the call is answered. `source` is the
        caller's own address (the gate judges it); `kind` the caller's
        class (RawCaller for a raw: line)."""
        return dial_until_answered(
            lambda: (kind or Caller)(self.port, binary=binary, host=host, source=source,
                                     encoding=encoding),
            timeout)

    def connect(self, binary=True, host="127.0.0.1", source=None):
        """A raw connection, for tests of what the modem itself answers."""
        return Caller(self.port, binary=binary, host=host, source=source)

    def probe(self, source, host="127.0.0.1", timeout=DEFAULT_TIMEOUT):
        """Connects from `source` while the line is busy and hangs up: "BUSY"
        when the modem answered it so, "refused" when the gate closed it
        without a word (a reset that comes before the connect is complete
        is such a refusal too, and is not dialled again)."""
        try:
            caller = Caller(self.port, host=host, source=source, retry=False)
        except ConnectionResetError:
            return "refused"
        try:
            heard = caller.expect_closed(timeout)
        finally:
            caller.close()
        if "BUSY" in heard:
            return "BUSY"
        assert heard == "", f"unexpected answer {heard!r}"
        return "refused"

    def journal(self):
        """The board's error output: its own trouble and the gate's refusals."""
        return self.stderr_path.read_text(errors="replace") if self.stderr_path.exists() else ""


def find_libfaketime():
    for candidate in ("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                      "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                      "/usr/lib/faketime/libfaketime.so.1"):
        if os.path.exists(candidate):
            return candidate
    raise FileNotFoundError("libfaketime not found (apt-get install faketime)")


class Caller:
    """A telnet client with a transcript of the data it received. Texts
    are code page 437 bytes, or with encoding="utf-8" those of a caller on
    a line that translates for a UTF-8 terminal."""

    encoding = "cp437"

    def __init__(self, port, binary=True, host="127.0.0.1", source=None, retry=True,
                 encoding="cp437"):
        self.binary = binary
        self.encoding = encoding
        deadline = time.time() + (DEFAULT_TIMEOUT if retry else 0)
        while True:
            try:
                self.sock = socket.create_connection(
                    (host, port), timeout=2,
                    source_address=(source, 0) if source else None)
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.1)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.sock.settimeout(0.05)
        self.data = bytearray()   # every data byte received, telnet removed
        self.mark = 0             # expect() searches from here
        self.pending = bytearray()
        self.options = []         # (command, option) received
        self.eof = False

    # --- receiving -------------------------------------------------------
    def _answer(self, command, option):
        self.options.append((command, option))
        agree = {OPT_BINARY: self.binary, OPT_ECHO: True, OPT_SGA: True}.get(option, False)
        if command == WILL:
            reply = DO if agree else DONT
        elif command == DO:
            reply = WILL if agree and option != OPT_ECHO else WONT
        else:
            return
        self.sock.sendall(bytes([IAC, reply, option]))

    def _decode(self):
        buf = self.pending
        i = 0
        while i < len(buf):
            b = buf[i]
            if b != IAC:
                self.data.append(b)
                i += 1
                continue
            if i + 1 >= len(buf):
                break
            cmd = buf[i + 1]
            if cmd == IAC:
                self.data.append(IAC)
                i += 2
            elif cmd in (WILL, WONT, DO, DONT):
                if i + 2 >= len(buf):
                    break
                self._answer(cmd, buf[i + 2])
                i += 3
            elif cmd == SB:
                end = buf.find(bytes([IAC, SE]), i)
                if end < 0:
                    break
                i = end + 2
            else:
                i += 2
        del buf[:i]

    def pump(self, wait=0.05):
        """Reads what has arrived; returns False once the call is closed."""
        if self.eof:
            return False
        self.sock.settimeout(wait)
        try:
            chunk = self.sock.recv(65536)
        except socket.timeout:
            return True
        except OSError:
            chunk = b""
        if not chunk:
            self.eof = True
            return False
        self.pending += chunk
        self._decode()
        return True

    def text(self, start=0):
        return self.data[start:].decode(self.encoding, errors="replace")

    def transcript(self):
        return "\n--- transcript ---\n" + self.text() + "\n--- end ---"

    def expect(self, wanted, timeout=DEFAULT_TIMEOUT):
        """Waits until `wanted` (str or bytes) arrives after the mark; moves
        the mark past it and returns the text received up to its end."""
        wanted_bytes = wanted.encode(self.encoding) if isinstance(wanted, str) else wanted
        deadline = time.time() + timeout
        while True:
            at = self.data.find(wanted_bytes, self.mark)
            if at >= 0:
                start, self.mark = self.mark, at + len(wanted_bytes)
                return self.data[start:self.mark].decode(self.encoding, errors="replace")
            if time.time() > deadline:
                raise Timeout(f"expected {wanted!r}" + self.transcript())
            if not self.pump() and self.data.find(wanted_bytes, self.mark) < 0:
                raise Timeout(f"call closed while expecting {wanted!r}" + self.transcript())

    def expect_first(self, *wanted, timeout=DEFAULT_TIMEOUT):
        """Waits for whichever of the texts arrives first after the mark;
        moves the mark past it and returns it."""
        deadline = time.time() + timeout
        while True:
            found = [(self.data.find(w.encode(self.encoding), self.mark), w) for w in wanted]
            found = [(at, w) for at, w in found if at >= 0]
            if found:
                at, w = min(found)
                self.mark = at + len(w.encode(self.encoding))
                return w
            if time.time() > deadline or not self.pump():
                raise Timeout(f"expected one of {wanted!r}" + self.transcript())

    def expect_closed(self, timeout=DEFAULT_TIMEOUT):
        deadline = time.time() + timeout
        while self.pump():
            if time.time() > deadline:
                raise Timeout("call still open" + self.transcript())
        return self.text(self.mark)

    def quiet(self, seconds=0.5):
        """Collects for a while; returns what arrived after the mark."""
        deadline = time.time() + seconds
        while time.time() < deadline and self.pump():
            pass
        return self.text(self.mark)

    # --- sending ---------------------------------------------------------
    def send(self, data):
        if isinstance(data, str):
            data = data.encode(self.encoding)
        self.sock.sendall(data.replace(b"\xff", b"\xff\xff"))

    def key(self, ch):
        self.send(ch)

    def line(self, text):
        self.send(text + "\r")

    def answer(self, prompt, reply, line=True):
        """Waits for a prompt, then types a line (or one key)."""
        self.expect(prompt)
        if line:
            self.line(reply)
        else:
            self.key(reply)

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class RawCaller(Caller):
    """A caller on a raw: line: plain TCP, every byte data, nothing doubled."""

    def _decode(self):
        self.data += self.pending
        self.pending.clear()

    def send(self, data):
        if isinstance(data, str):
            data = data.encode(self.encoding)
        self.sock.sendall(data)
