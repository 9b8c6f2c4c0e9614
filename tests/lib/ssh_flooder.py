"""An SSH client (paramiko) that logs in, opens the terminal session, then
stops reading and sends a flood of protocol requests that each want an
answer: the attack of a caller who makes the board queue answers for him.

    flooder = SshFlooder(port)
    flooder.open_session()        # waits for the sign-on banner
    flooder.stop_reading()
    flooder.flood_global_requests(seconds=30)
    flooder.close()

The client's own reading thread is held through the socket it is given, so
that nothing is read from the connection once stop_reading() is called.
"""

import socket
import threading
import time

import pytest

try:
    import paramiko
    from paramiko.common import cMSG_GLOBAL_REQUEST
except ImportError:  # pragma: no cover - the failure names the package
    paramiko = None


class _HeldSocket:
    """The client's socket; once held, its reader waits without reading."""

    def __init__(self, sock):
        self.sock = sock
        self.held = threading.Event()
        self.released = threading.Event()

    def recv(self, size):
        if self.held.is_set():
            # paramiko's reader takes a timeout as "nothing yet, try again".
            self.released.wait(0.2)
            raise socket.timeout()
        return self.sock.recv(size)

    def send(self, data):
        return self.sock.send(data)

    def sendall(self, data):
        return self.sock.sendall(data)

    def settimeout(self, timeout):
        self.sock.settimeout(timeout)

    def gettimeout(self):
        return self.sock.gettimeout()

    def fileno(self):
        return self.sock.fileno()

    def getpeername(self):
        return self.sock.getpeername()

    def close(self):
        self.released.set()
        self.sock.close()


class SshFlooder:
    def __init__(self, port, host="127.0.0.1", receive_buffer=0):
        """`receive_buffer`: the socket's receiving room (0: the system's),
        small for a client whose unread output backs up at once."""
        if paramiko is None:
            pytest.fail("paramiko is not installed: apt-get install python3-paramiko "
                        "(scripts/install-packages installs it)", pytrace=False)
        raw = socket.socket()
        if receive_buffer:
            raw.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        raw.settimeout(10)
        raw.connect((host, port))
        self.sock = _HeldSocket(raw)
        self.transport = paramiko.Transport(self.sock)
        self.transport.start_client(timeout=10)
        self.transport.auth_none("flood")
        self.channel = None
        self.sent = 0

    def open_session(self, banner=b"*K*B*B*S*", timeout=20):
        """The terminal session, read until the sign-on banner has come."""
        self.channel = self.transport.open_session(timeout=10)
        self.channel.get_pty()
        self.channel.invoke_shell()
        heard = b""
        deadline = time.time() + timeout
        self.channel.settimeout(0.5)
        while banner not in heard:
            assert time.time() < deadline, heard
            try:
                heard += self.channel.recv(4096)
            except socket.timeout:
                pass
        return heard

    def stop_reading(self):
        self.sock.held.set()

    def request(self):
        """One global request that wants an answer (and is sent without
        waiting for it)."""
        message = paramiko.Message()
        message.add_byte(cMSG_GLOBAL_REQUEST)
        message.add_string("keepalive@openssh.com")
        message.add_boolean(True)
        self.transport._send_user_message(message)
        self.sent += 1

    def flood_global_requests(self, seconds, watch=None):
        """Sends requests for `seconds` from a thread of its own (a send the
        board does not take blocks it); calls `watch()` about ten times a
        second meanwhile. Returns the number sent."""
        end = time.time() + seconds
        stopped = threading.Event()

        def flood():
            try:
                while not stopped.is_set():
                    self.request()
            except (OSError, EOFError, paramiko.SSHException):
                pass  # the board hung up

        sender = threading.Thread(target=flood, daemon=True)
        sender.start()
        while time.time() < end:
            if watch is not None:
                watch()
            time.sleep(0.1)
        stopped.set()
        return self.sent

    def connection_closed(self, timeout):
        """True once the board has closed the connection (read without the
        client: the flood is over), within `timeout` seconds."""
        raw = self.sock.sock
        raw.settimeout(0.5)
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                if raw.recv(65536) == b"":
                    return True
            except socket.timeout:
                continue
            except OSError:
                return True
        return False

    def close(self):
        self.sock.close()
        try:
            self.transport.close()
        except Exception:  # noqa: BLE001 - a connection already gone
            pass
