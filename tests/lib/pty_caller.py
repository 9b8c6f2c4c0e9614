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

from lib.board import Caller


class PtyCaller(Caller):
    def __init__(self, argv, encoding="cp437"):
        self.encoding = encoding
        self.data = bytearray()
        self.mark = 0
        self.eof = False
        pid, fd = pty.fork()
        if pid == 0:
            try:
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
            return False
        self.data += chunk
        return True

    def send(self, data):
        if isinstance(data, str):
            data = data.encode(self.encoding)
        while data:
            data = data[os.write(self.fd, data):]

    def close(self):
        if self.fd is None:
            return
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.fd)
        self.fd = None
