"""The real bbs on a terminal: a detached tmux session of 80x25 whose
screen is read with capture-pane and whose keyboard is send-keys.

A key typed while the board is still showing a line can be taken by its
look for a stop or pause key, or dropped with the keys typed ahead of a
one-key question. Before typing, wait until the board is at its input:
wait_prompt(prompt) once the prompt ends at the cursor, wait_input() once
the cursor stands on the input mark of a line being typed.
"""

import itertools
import os
import shlex
import subprocess
import time

from lib.board import Board, BUILD, DEFAULT_TIMEOUT, Timeout
from lib.programs import need

INPUT_MARK = "\u2593"   # the block that marks the position of a line being typed

_clients = itertools.count()


class ConsoleBoard(Board):
    """A Board whose standard input and output are a tmux terminal; its
    error output goes to bbs.stderr, or with terminal_errors=True to the
    same terminal, as when a sysop starts it by hand."""

    def __init__(self, *args, terminal_errors=False, **kwargs):
        super().__init__(*args, **kwargs)
        self.terminal_errors = terminal_errors

    def start(self, wait=True):
        need("tmux", "tmux")
        self.socket = f"korvo-{self.port}"
        env = self.environment()
        exports = " ".join(f"{k}={shlex.quote(v)}" for k, v in env.items()
                           if k.startswith(("KORVO_", "FAKETIME", "LD_PRELOAD")))
        command = (f"cd {shlex.quote(str(self.site))} && env TERM=xterm-256color {exports} "
                   f"{shlex.quote(str(BUILD / 'bbs'))}{'' if self.terminal_errors else ' 2>>bbs.stderr'}; "
                   "echo BBS-ENDED $?; sleep 30")
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "board", command)
        # Everything the terminal is sent, for what the screen shows too
        # briefly to be read (a program's last words before the board
        # redraws its screen).
        self.output = self.site.parent / f"console-{self.port}.out"
        self.tmux("pipe-pane", "-t", "board", f"cat >> {shlex.quote(str(self.output))}")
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

    def cursor(self):
        """The screen, the cursor's column and row, read in one tmux command
        so that they belong together."""
        out = self.tmux("capture-pane", "-p", "-t", "board", ";",
                        "display-message", "-p", "-t", "board", "#{cursor_x} #{cursor_y}")
        *rows, position = out.rstrip("\n").split("\n")
        x, y = (int(n) for n in position.split())
        return tuple(rows), x, y

    def wait_prompt(self, prompt, after=None, timeout=DEFAULT_TIMEOUT):
        """Waits until the board waits at `prompt`: it ends at the cursor
        (for a line, on the input mark), so a prompt shown earlier, higher
        up, does not count. `after` (what an earlier wait returned) waits
        for the next prompt of the same text. Returns the screen seen."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            rows, x, y = self.cursor()
            seen = rows[:24], x, y      # row 25, the status line, is no part of it
            row = rows[y].ljust(80) if y < len(rows) else ""
            if seen != after and row[:x].endswith(prompt) and row[x:x + 1] in (" ", INPUT_MARK):
                return seen
            time.sleep(0.02)
        raise Timeout(f"board never waited at {prompt!r}:\n" + "\n".join(self.screen()))

    def wait_input(self, timeout=DEFAULT_TIMEOUT):
        """Waits until the board takes a line: the cursor is on the input mark."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            rows, x, y = self.cursor()
            if y < len(rows) and rows[y][x:x + 1] == INPUT_MARK:
                return
            time.sleep(0.02)
        raise Timeout("board never took a line:\n" + "\n".join(self.screen()))

    def row(self, number):
        rows = self.screen()
        return rows[number - 1] if len(rows) >= number else ""

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "board", *keys)

    def type(self, text):
        self.tmux("send-keys", "-t", "board", "-l", text)

    def wait_output(self, wanted, timeout=DEFAULT_TIMEOUT):
        """Waits until the terminal has been sent `wanted` since the start,
        whatever the screen shows now."""
        deadline = time.time() + timeout
        while wanted.encode("utf-8") not in (self.output.read_bytes() if self.output.exists() else b""):
            if time.time() > deadline:
                raise Timeout(f"the terminal was never sent {wanted!r}:\n" + "\n".join(self.screen()))
            time.sleep(0.05)

    def wait_screen(self, wanted, timeout=DEFAULT_TIMEOUT, below=None):
        """Waits until the screen shows `wanted` (after the last `below`)."""
        wanted = wanted.rstrip()   # capture-pane drops the blanks ending a row
        deadline = time.time() + timeout
        while time.time() < deadline:
            text = "\n".join(self.screen())
            start = text.rfind(below) if below else 0
            if start >= 0 and wanted in text[start:]:
                return text
            time.sleep(0.1)
        raise Timeout(f"screen never showed {wanted!r}:\n" + "\n".join(self.screen()))

    def local_logon(self, name, password):
        """Esc on the waiting screen, then the colour question, name and
        password of a known user: the welcome's first key prompt follows."""
        self.wait_screen("Now Waiting for a Call")
        self.keys("Escape")
        self.wait_prompt("Use ANSI Color ? ")
        self.type("n")
        self.wait_prompt("Your Full Name -> ")
        self.type(name)
        self.keys("Enter")
        self.wait_prompt("Your Password  -> ")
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
