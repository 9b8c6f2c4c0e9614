"""A caller at a web browser: Debian's chromium, driven through
playwright-core (tests/web/driver.mjs, installed from its committed lock
into the build tree), on the page of the board's web line. Its transcript
is what the page's WebSocket receives; its keys are typed on the page's
terminal, so the shared dialogues drive it as they drive a telnet caller.

    with Browser(tmp_path) as browser:
        caller = web_dial(board, browser)
        d.sign_on(caller)
        ...
        caller.screenshot(tmp_path / "screen.png")
"""

import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import time
from pathlib import Path

from lib.board import DEFAULT_TIMEOUT, SOURCE, Caller, Timeout, dial_until_answered
from lib.site import BUILD

WEB_TESTS = SOURCE / "tests" / "web"
CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")


def driver_directory():
    """The driver with playwright-core beside it, installed once per build
    tree (npm ci from the committed lock; parallel tests wait for it)."""
    for tool, hint in ((shutil.which("node"), "node"), (shutil.which("npm"), "npm"),
                       (os.path.exists(CHROMIUM) and CHROMIUM, "chromium")):
        if not tool:
            raise RuntimeError(f"{hint} is missing: the browser test needs it "
                               "(scripts/install-packages installs it)")
    target = BUILD / "web-tests"
    target.mkdir(exist_ok=True)
    with open(target / ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        wanted = (WEB_TESTS / "package-lock.json").read_bytes()
        installed = target / "installed-lock.json"
        if not installed.exists() or installed.read_bytes() != wanted:
            shutil.copy(WEB_TESTS / "package.json", target)
            shutil.copy(WEB_TESTS / "package-lock.json", target)
            subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund",
                            "--loglevel=error"], cwd=target, check=True, timeout=300)
            installed.write_bytes(wanted)
        shutil.copy(WEB_TESTS / "driver.mjs", target)
    return target


class Browser:
    """One chromium with any number of tabs."""

    def __init__(self, directory):
        self.stderr_path = Path(directory) / "browser.stderr"
        here = driver_directory()
        self.process = subprocess.Popen(
            ["node", str(here / "driver.mjs")], cwd=here, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=open(self.stderr_path, "ab"),
            env={**os.environ, "CHROMIUM": CHROMIUM})
        self.pending = b""
        self.next_id = 0
        self.tabs = {}

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)

    def _take(self, message):
        tab = self.tabs.get(message.get("tab"))
        if tab is None:
            return
        if "frame" in message:
            tab.data += base64.b64decode(message["frame"])
        if "sent" in message:
            tab.sent += base64.b64decode(message["sent"])
        if message.get("closed"):
            tab.eof = True

    def poll(self, wait):
        """Takes what the driver has said within `wait` seconds; returns
        the answers to commands among it."""
        answers = []
        ready, _, _ = select.select([self.process.stdout], [], [], wait)
        if ready:
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("the browser driver ended: " + self.stderr_path.read_text())
            self.pending += chunk
        *lines, self.pending = self.pending.split(b"\n")
        for line in lines:
            message = json.loads(line)
            if "id" in message:
                answers.append(message)
            else:
                self._take(message)
        return answers

    def call(self, op, timeout=DEFAULT_TIMEOUT, **arguments):
        self.next_id += 1
        command = {"id": self.next_id, "op": op, **arguments}
        self.process.stdin.write((json.dumps(command) + "\n").encode())
        self.process.stdin.flush()
        deadline = time.time() + timeout
        while time.time() < deadline:
            for answer in self.poll(0.05):
                if answer["id"] == self.next_id:
                    if not answer["ok"]:
                        raise RuntimeError(f"{op} failed: {answer['error']}")
                    return answer["value"]
        raise Timeout(f"the browser did not finish {op}")


class BrowserCaller(Caller):
    """One tab on the web line's page."""

    _serial = 0

    def __init__(self, browser, url):
        BrowserCaller._serial += 1
        self.browser = browser
        self.tab = f"tab{BrowserCaller._serial}"
        self.encoding = "utf-8"
        self.data = bytearray()
        self.sent = bytearray()   # what the page sent: the keys as bytes
        self.mark = 0
        self.eof = False
        browser.tabs[self.tab] = self
        # The first page waits for chromium itself to start, which on two
        # busy cores takes longer than a page.
        browser.call("open", timeout=3 * DEFAULT_TIMEOUT, tab=self.tab, url=url)

    def pump(self, wait=0.05):
        if self.eof:
            return False
        self.browser.poll(wait)
        return True

    def send(self, data):
        """Typed on the page's keyboard: "\\r" is Enter, "\\b" Backspace."""
        self.browser.call("type", tab=self.tab, text=data)

    def press(self, key):
        self.browser.call("press", tab=self.tab, key=key)

    def evaluate(self, expression):
        return self.browser.call("eval", tab=self.tab, expr=expression)

    def status(self):
        return self.evaluate("document.getElementById('status').textContent")

    def state(self):
        return self.evaluate("document.body.dataset.state")

    def wait_state(self, wanted, timeout=DEFAULT_TIMEOUT):
        deadline = time.time() + timeout
        while (state := self.state()) != wanted:
            if time.time() > deadline:
                raise Timeout(f"page stayed {state!r}, not {wanted!r}: {self.status()}")
            self.browser.poll(0.05)

    def screen(self):
        """The 25 rows of the page's terminal as text."""
        return self.evaluate("""(() => {
            const buffer = window.boardTerminal.buffer.active;
            const rows = [];
            for (let y = 0; y < 25; y++) {
                const line = buffer.getLine(buffer.viewportY + y);
                rows.push(line ? line.translateToString(false) : '');
            }
            return rows; })()""")

    def screen_box(self):
        """Where the terminal's cells are on the page: x, y, width, height."""
        return self.evaluate("""(() => {
            const r = document.querySelector('.xterm-screen').getBoundingClientRect();
            return [r.x, r.y, r.width, r.height]; })()""")

    def screenshot(self, path):
        return Path(self.browser.call("screenshot", tab=self.tab, path=str(path)))

    def close(self):
        if self.tab in self.browser.tabs:
            self.browser.call("close", tab=self.tab)
            del self.browser.tabs[self.tab]


def web_dial(board, browser, timeout=DEFAULT_TIMEOUT):
    """Opens the page and waits until the call is answered (the sign-on
    banner arrives). A board still starting answers BUSY: dial again,
    for up to `timeout` seconds."""
    url = f"http://127.0.0.1:{board.port}/"
    return dial_until_answered(lambda: BrowserCaller(browser, url), timeout)
