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
import subprocess
from pathlib import Path

from lib.board import DEFAULT_TIMEOUT, dial_until_answered
from lib.programs import need
from lib.pty_caller import PtyCaller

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


class SshCaller(PtyCaller):
    """`ssh -tt bbs@127.0.0.1` with a transcript of what it printed. The
    waiting and typing (expect, expect_first, answer, key, line, ...) are the
    telnet caller's; only the way in and out differs."""

    def __init__(self, port, known_hosts, strict="accept-new", password="anything",
                 extra=()):
        need("ssh", "openssh-client")
        self.known_hosts = Path(known_hosts)
        self.stderr_path = self.known_hosts.with_name(
            f"{self.known_hosts.name}.ssh{os.getpid()}-{next(_serial)}.err")
        self.password = password
        self.passwords_given = 0
        self.answering = True   # a password prompt of the client is answered
        self.prompt_mark = 0
        # The pseudo-terminal is the client's controlling terminal, where it
        # would ask for a password.
        super().__init__(["ssh", *ssh_options(port, known_hosts, strict), "-tt", "-e", "none",
                          *extra, "bbs@127.0.0.1"], stderr_path=self.stderr_path)

    def shown(self):
        if self.answering:
            at = self.data.lower().find(b"password:", self.prompt_mark)
            if at >= 0:
                self.prompt_mark = at + 1
                self.passwords_given += 1
                os.write(self.fd, self.password.encode() + b"\r")

    def transcript(self):
        return ("\n--- transcript ---\n" + self.text() + "\n--- client said ---\n"
                + self.errors() + "\n--- end ---")

    def errors(self):
        return self.stderr_path.read_text(errors="replace") if self.stderr_path.exists() else ""


def ssh_dial(board, known_hosts, strict="accept-new", timeout=DEFAULT_TIMEOUT, **options):
    """Dials the board's SSH line and waits until the call is answered (the
    sign-on banner arrives). A board still starting answers BUSY: dial
    again, for up to `timeout` seconds (0: once only)."""
    caller = dial_until_answered(
        lambda: SshCaller(board.port, known_hosts, strict=strict, **options), timeout)
    caller.answering = False
    return caller
