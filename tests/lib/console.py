"""The real bbs on a terminal: a detached tmux session of 80x25 whose
screen is read with capture-pane and whose keyboard is send-keys."""

import itertools
import os
import shlex
import subprocess
import time

from lib.board import Board, BUILD, DEFAULT_TIMEOUT, Timeout

_clients = itertools.count()


class ConsoleBoard(Board):
    """A Board whose standard input and output are a tmux terminal."""

    def start(self, wait=True):
        self.socket = f"korvo-{self.port}"
        env = self.environment()
        exports = " ".join(f"{k}={shlex.quote(v)}" for k, v in env.items()
                           if k.startswith(("KORVO_", "FAKETIME", "LD_PRELOAD")))
        command = (f"cd {shlex.quote(str(self.site))} && env TERM=xterm-256color {exports} "
                   f"{shlex.quote(str(BUILD / 'bbs'))} 2>>bbs.stderr; echo BBS-ENDED $?; sleep 30")
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "board", command)
        if wait:
            self.wait_runs(1)
        return self

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=True,
                              capture_output=True, text=True).stdout

    def stop(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def screen(self):
        """The 25 rows of the terminal as text."""
        return self.tmux("capture-pane", "-p", "-t", "board").split("\n")[:25]

    def row(self, number):
        rows = self.screen()
        return rows[number - 1] if len(rows) >= number else ""

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "board", *keys)

    def type(self, text):
        self.tmux("send-keys", "-t", "board", "-l", text)

    def wait_screen(self, wanted, timeout=DEFAULT_TIMEOUT):
        wanted = wanted.rstrip()   # capture-pane drops the blanks ending a row
        deadline = time.time() + timeout
        while time.time() < deadline:
            text = "\n".join(self.screen())
            if wanted in text:
                return text
            time.sleep(0.1)
        raise Timeout(f"screen never showed {wanted!r}:\n" + "\n".join(self.screen()))

    def local_logon(self, name, password):
        """Esc on the waiting screen, then the colour question, name and
        password of a known user: the welcome's first key prompt follows."""
        self.wait_screen("Now Waiting for a Call")
        self.keys("Escape")
        self.wait_screen("Use ANSI Color ? ")
        self.type("n")
        self.wait_screen("Your Full Name -> ")
        self.type(name)
        self.keys("Enter")
        self.wait_screen("Your Password  -> ")
        self.type(password)
        self.keys("Enter")

    def wait_ended(self, timeout=DEFAULT_TIMEOUT):
        """The exit status of bbs once it has ended."""
        text = self.wait_screen("BBS-ENDED", timeout)
        return int(text.split("BBS-ENDED", 1)[1].split()[0])


class ClientTerminal:
    """A caller's own terminal program (telnet, rlogin) in a detached tmux
    session of 80x25 that speaks UTF-8: its screen is read with
    capture-pane, its keyboard is send-keys."""

    def __init__(self, command, term="xterm-256color"):
        self.socket = f"korvo-client-{os.getpid()}-{next(_clients)}"
        self.tmux("-u", "new-session", "-d", "-x", "80", "-y", "25", "-s", "client",
                  "-e", f"TERM={term}", "-e", "LC_ALL=C.UTF-8", command)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=True,
                              capture_output=True, text=True,
                              env={**os.environ, "LC_ALL": "C.UTF-8"}).stdout

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "client")

    def type(self, text):
        self.tmux("send-keys", "-t", "client", "-l", text)

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "client", *keys)

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "client", "-x", str(columns), "-y", str(rows))

    def wait_screen(self, *wanted, timeout=DEFAULT_TIMEOUT):
        """Waits until the screen shows every one of the texts."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            text = self.screen()
            if all(w in text for w in wanted):
                return text
            time.sleep(0.1)
        raise Timeout(f"screen never showed {wanted!r}:\n" + self.screen())
