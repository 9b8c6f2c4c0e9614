"""A caller that dials in over SSH: the OpenSSH client on a pseudo-terminal
of its own, with the expect/send/key/line/answer methods of the telnet
caller of lib.board, so the shared dialogues drive either.

    board = Board(site, port=port, com_value=f"ssh:127.0.0.1:{port}")
    with board:
        caller = ssh_dial(board, tmp_path / "known_hosts")
        d.log_on(caller, "john doe", "secret")
        d.log_off(caller)

The client's own messages (known-hosts warnings, refusals) go to a file
beside the known-hosts file, not into the transcript: errors().
"""

import itertools
import os
import pty
import select
import signal
import subprocess
import time
from pathlib import Path

from lib.board import DEFAULT_TIMEOUT, Caller, dial_until_answered
from lib.programs import need

_serial = itertools.count()


def ssh_options(port, known_hosts, strict="accept-new"):
    """The client's options: no user configuration or keys, the host key
    checked against `known_hosts`, the methods a board accepts."""
    return ["-F", "/dev/null", "-p", str(port),
            "-o", f"StrictHostKeyChecking={strict}",
            "-o", f"UserKnownHostsFile={known_hosts}",
            "-o", "GlobalKnownHostsFile=/dev/null",
            "-o", "PreferredAuthentications=none,password,keyboard-interactive",
            "-o", "PubkeyAuthentication=no", "-o", "IdentityAgent=none",
            "-o", "ConnectTimeout=10", "-o", "ServerAliveInterval=0"]


def ssh_run(port, known_hosts, *args, timeout=DEFAULT_TIMEOUT):
    """Runs the client without a terminal (a command, a subsystem, a
    forwarding): the CompletedProcess, output as bytes."""
    return subprocess.run(["ssh", *ssh_options(port, known_hosts), *args],
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)


class SshCaller(Caller):
    """`ssh -tt bbs@127.0.0.1` with a transcript of what it printed. The
    waiting and typing (expect, expect_first, answer, key, line, ...) are the
    telnet caller's; only the way in and out differs."""

    def __init__(self, port, known_hosts, strict="accept-new", password="anything",
                 extra=()):
        need("ssh", "openssh-client")
        self.known_hosts = Path(known_hosts)
        self.stderr_path = self.known_hosts.with_name(
            f"{self.known_hosts.name}.ssh{os.getpid()}-{next(_serial)}.err")
        command = ["ssh", *ssh_options(port, known_hosts, strict), "-tt", "-e", "none",
                   *extra, "bbs@127.0.0.1"]
        self.password = password
        self.passwords_given = 0
        self.answering = True   # a password prompt of the client is answered
        self.data = bytearray()
        self.mark = 0
        self.eof = False
        self.status = None
        # The pseudo-terminal is the client's controlling terminal, where it
        # would ask for a password.
        pid, fd = pty.fork()
        if pid == 0:
            try:
                err = os.open(self.stderr_path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
                os.dup2(err, 2)
                os.execvp("ssh", command)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.prompt_mark = 0

    def pump(self, wait=0.05):
        """Reads what has arrived; returns False once the client has ended."""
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
        if self.answering:
            at = self.data.lower().find(b"password:", self.prompt_mark)
            if at >= 0:
                self.prompt_mark = at + 1
                self.passwords_given += 1
                os.write(self.fd, self.password.encode() + b"\r")
        return True

    def transcript(self):
        return ("\n--- transcript ---\n" + self.text() + "\n--- client said ---\n"
                + self.errors() + "\n--- end ---")

    def errors(self):
        return self.stderr_path.read_text(errors="replace") if self.stderr_path.exists() else ""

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
            data = data.encode("cp437")
        while data:
            written = os.write(self.fd, data)
            data = data[written:]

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


def ssh_dial(board, known_hosts, strict="accept-new", timeout=DEFAULT_TIMEOUT, **options):
    """Dials the board's SSH line and waits until the call is answered (the
    sign-on banner arrives). A board still starting answers BUSY: dial
    again, for up to `timeout` seconds (0: once only)."""
    caller = dial_until_answered(
        lambda: SshCaller(board.port, known_hosts, strict=strict, **options), timeout)
    caller.answering = False
    return caller
