"""A caller's own client program (a plain `telnet`, say) on a
pseudo-terminal of its own, as a caller runs it in a terminal window, with
the expect/send/key/line/answer methods of the telnet caller of lib.board:
the client does the protocol, the test types into its terminal and reads
what it shows.

    caller = PtyCaller(["telnet", "-8", "-E", "127.0.0.1", str(board.port)])
    d.log_on(caller, "john doe", "secret")
"""

import os
import pty
import select
import signal
import time

from lib.board import DEFAULT_TIMEOUT, Caller


class PtyCaller(Caller):
    def __init__(self, argv, encoding="cp437", stderr_path=None):
        """`stderr_path`: where the client's own messages go (None: its terminal)."""
        self.encoding = encoding
        self.data = bytearray()
        self.mark = 0
        self.eof = False
        self.status = None
        pid, fd = pty.fork()
        if pid == 0:
            try:
                if stderr_path is not None:
                    os.dup2(os.open(stderr_path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600), 2)
                os.execvp(argv[0], argv)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd

    def pump(self, wait=0.05):
        """Reads what the client showed; False once it has ended."""
        if self.eof:
            return False
        ready, _, _ = select.select([self.fd], [], [], wait)
        if not ready:
            return True
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            self.eof = True
            self.exit_status(5)
            return False
        self.data += chunk
        self.shown()
        return True

    def shown(self):
        """What the client showed has grown: a client's caller may act on it."""

    def exit_status(self, timeout=DEFAULT_TIMEOUT):
        """The client's exit status once it has ended (None if it has not
        ended within `timeout`)."""
        deadline = time.time() + timeout
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                break
            if time.time() > deadline:
                return None
            time.sleep(0.02)
        return self.status

    def send(self, data):
        """Bytes typed at the client's terminal, passed on unchanged."""
        if isinstance(data, str):
            data = data.encode(self.encoding)
        while data:
            data = data[os.write(self.fd, data):]

    def close(self):
        """Hangs up: the client is killed, its connection closes."""
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.exit_status(5)
        try:
            os.close(self.fd)
        except OSError:
            pass
        self.eof = True
