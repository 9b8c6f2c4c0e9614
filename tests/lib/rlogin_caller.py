"""A scripted rlogin client (RFC 1282): it sends the opening
"\\0client\\0server\\0terminal/speed\\0", takes the board's one-byte
acknowledgement and its urgent request for the window size, and can send
window-size messages at any moment. The waiting and typing are the telnet
caller's; rlogin has no escaping, so bytes pass as they are.

    caller = rlogin_dial(board, terminal="ansi-bbs/38400")
    caller.send_window(25, 80)
"""

import select
import socket
import struct

from lib.board import DEFAULT_TIMEOUT, Caller, dial_until_answered



def window_message(rows, columns):
    return b"\xff\xffss" + struct.pack(">HHHH", rows, columns, 0, 0)


class RloginCaller(Caller):
    def __init__(self, port, terminal="xterm-256color/38400", encoding="cp437",
                 client_user="caller", server_user="guest"):
        super().__init__(port, encoding=encoding)
        self.urgent = None
        self.sock.sendall(b"\0" + client_user.encode() + b"\0" + server_user.encode() + b"\0"
                          + terminal.encode() + b"\0")

    def _decode(self):
        self.data += self.pending
        self.pending = bytearray()

    def pump(self, wait=0.05):
        """As the telnet caller's, taking the urgent byte first when one is
        signalled: read past, it would be lost."""
        if self.eof:
            return False
        readable, _, urgent = select.select([self.sock], [], [self.sock], wait)
        if urgent and self.urgent is None:
            try:
                self.urgent = self.sock.recv(1, socket.MSG_OOB)
            except OSError:
                pass
        return super().pump(0.01) if readable else True

    def send(self, data):
        if isinstance(data, str):
            data = data.encode(self.encoding)
        self.sock.sendall(data)

    def send_window(self, rows, columns):
        self.sock.sendall(window_message(rows, columns))


def rlogin_dial(board, timeout=DEFAULT_TIMEOUT, **options):
    """Dials in and waits until the call is answered (the sign-on banner
    arrives). A board still starting answers BUSY: dial again,
    for up to `timeout` seconds."""
    return dial_until_answered(lambda: RloginCaller(board.port, **options), timeout)
