"""The board killed with SIGKILL at random moments while callers save
messages, register, log off and purge, spread over several boards side by
side. After each kill the files the board rewrites whole must be whole,
the next start must succeed, and after it the message base must hold only
whole messages that callers saved, every one confirmed to its caller
included, and the name index must match the user file.

What a kill left (before the next start) is counted by kind and printed
with what the start did about it (the board's own lines on its standard
error), so the run shows which states the order of writes can leave.

    KORVO_CRASH_KILLS=200 KORVO_CRASH_BOARDS=8 python3 -m pytest -n 8 -rP tests/soak/test_crash.py
"""

import collections
import datetime
import os
import random
import re
import signal
import threading
import time

import pytest

import sitecheck
from calls import SELECT_PROMPT, Saved, Script
from lib import dialogues as d
from lib.board import Board, install_sample_screens
from lib.site import make_site

KILLS = int(os.environ.get("KORVO_CRASH_KILLS", "200"))
BOARDS = int(os.environ.get("KORVO_CRASH_BOARDS", "8"))
MAX_MSGS = 24
# How long after the key that starts a write the kill may come: the writes
# of a save, a registration or a good-bye all lie within this.
WRITE_WINDOW = 0.04
# How long after a text the board shows just before (or between) its writes.
NEAR_WINDOW = 0.005


def kills_of(board_number):
    return KILLS // BOARDS + (1 if board_number < KILLS % BOARDS else 0)


class Killed(Exception):
    """The call was cut off by the kill, as planned."""


class CrashScript(Script):
    def __init__(self, board_number, rng, board):
        super().__init__(board_number, rng)
        self.board = board
        self.attempted = {}       # subject -> lines typed (saved or not)
        self.confirmed = set()    # subjects whose "Message saved" was seen
        self.timer = None
        self.killed = threading.Event()

    def kill(self):
        if not self.killed.is_set():
            self.killed.set()
            os.killpg(self.board.process.pid, signal.SIGKILL)

    def kill_soon(self, window=WRITE_WINDOW):
        time.sleep(self.rng.uniform(0, window))
        self.kill()
        raise Killed()

    def kill_after(self, caller, text, window=NEAR_WINDOW):
        """Kills a moment after `text` arrives (or at once, when the kill
        is to come before it)."""
        if self.rng.random() < 0.25:
            self.kill_soon()
        caller.expect(text)
        self.kill_soon(window)

    def kill_at_random(self, seconds):
        self.timer = threading.Timer(self.rng.uniform(0, seconds), self.kill)
        self.timer.start()

    def save_then_kill(self, caller, sender):
        started = self.start_message(caller, sender, private=False)
        if started is None:
            return self.kill_soon()
        subject = started[0]
        lines = self.message_lines(subject)
        self.attempted[subject] = lines
        self.type_lines(caller, lines)
        caller.key("s")
        if self.rng.random() < 0.5:
            # Before the lines, between them and the header, or later.
            self.kill_after(caller, "Please Wait .....")
        caller.expect("Message saved")
        self.confirmed.add(subject)
        self.messages[subject] = Saved(sender, "ALL", 1, lines)
        # Before or after the counter and the configuration.
        self.kill_soon(NEAR_WINDOW)

    # --- the kinds of killed call -----------------------------------------
    def call_save(self, caller, board):
        name = self.rng.choice(list(self.users))
        self.log_on(caller, name)
        self.save_then_kill(caller, name)

    def call_register(self, caller, board):
        d.sign_on(caller)
        name = self.new_name()
        d.start_registration(caller, name)
        caller.answer(d.PHONE_PROMPT, "123-456-7890")
        caller.answer(d.NEW_PASSWORD_PROMPT, "PW")
        caller.answer(d.SUMMARY_OK, "y", line=False)
        if self.rng.random() < 0.6:
            # Before the record, between it and the index entry, or later.
            self.kill_after(caller, "processing !")
        caller.expect("Your password is")
        self.users[name] = "PW"
        self.kill_soon()

    def call_logoff(self, caller, board):
        if self.rng.random() < 0.5:
            name = self.new_name()
            self.register(caller, name, "PW")     # the good-bye sorts the index
        else:
            self.log_on(caller, self.rng.choice(list(self.users)))
        caller.key("g")
        caller.answer(d.LOGOFF_QUESTION, "n", line=False)
        if self.rng.random() < 0.3:
            # The good-bye of a new user sorts the index after a one-second wait.
            self.kill_soon(window=1.5)
        # The hang-up comes just before the user record, the configuration
        # and the callers list are written.
        caller.expect_closed()
        self.kill_soon(NEAR_WINDOW)

    def call_purge(self, caller, board):
        """The operator marks every message and purges; the kill comes in
        the marking or in the purge."""
        self.log_on(caller, self.operator)
        caller.key("+")
        caller.expect(d.SYSOP_PROMPT)
        caller.key("t")
        today = datetime.date.today().strftime("%m-%d-%Y")
        caller.answer("(MM-DD-YYYY) > ", today)
        # From here on any message may be marked, and then purged.
        self.messages.clear()
        self.confirmed.clear()
        caller.answer("Are you sure (Y/N) ? ", "y", line=False)
        if self.rng.random() < 0.3:
            self.kill_soon()
        caller.expect(d.SYSOP_PROMPT)
        caller.key("d")
        caller.answer("Do you wish to continue (Y/N) ? ", "y", line=False)
        # In the freeing or in the compaction.
        self.kill_after(caller, self.rng.choice(["This could take a while", "Stage 1 completed"]))

    def call_any_time(self, caller, board):
        """A whole call with a message and a good-bye, killed at any moment."""
        self.kill_at_random(6.0)
        name = self.rng.choice(list(self.users))
        self.log_on(caller, name)
        self.save_then_kill(caller, name)


KINDS = ["save", "register", "logoff", "purge", "any_time"]


def run_killed_call(script, board, kind):
    caller = board.dial()
    try:
        getattr(script, "call_" + kind)(caller, board)
    except Killed:
        pass
    except Exception:
        # A call cut off by the timer fails wherever it was; any other
        # failure is the board's.
        if not script.killed.is_set():
            raise
    finally:
        caller.close()
        if script.timer:
            script.timer.cancel()
            script.timer = None
    if not script.killed.is_set():
        script.kill()
    board.process.wait(10)


STATE_KINDS = [("share the serial", "repeated header"), ("share the block", "repeated block"),
               ("names the free block", "header naming a free block"),
               ("used after the unused slot", "unused slot before a used one"),
               ("damaged record", "damaged text record"), ("NEXTMSG", "NEXTMSG not above a serial"),
               ("is used but not in the index", "user record without its index entry"),
               ("points at the free record", "index entry naming a free record")]


def raw_states(state, before):
    """The kinds of inconsistency a kill left, before the next start. A
    text block without a header stays until the base runs out of blocks:
    only one that was not there before the kill counts."""
    problems = sitecheck.message_base_problems(state) + sitecheck.index_problems(state)
    kinds = {label for problem in problems for text, label in STATE_KINDS if text in problem}
    kinds |= {"other: " + p for p in problems if not any(t in p for t, _ in STATE_KINDS)}
    if set(sitecheck.orphan_blocks(state)) - set(sitecheck.orphan_blocks(before)):
        kinds.add("text block without a header")
    return sorted(kinds)


@pytest.mark.parametrize("board_number", range(BOARDS))
def test_the_next_start_after_a_kill_succeeds_and_serves_whole_messages(tmp_path, board_number):
    kills = kills_of(board_number)
    if kills == 0:
        pytest.skip("no kills for this board")
    site = make_site(tmp_path / "site", max_lines=5, max_msgs=MAX_MSGS, max_users=200)
    install_sample_screens(site)
    board = Board(site)
    script = CrashScript(board_number, random.Random(2000 + board_number), board)
    left = collections.Counter()
    board.start()
    try:
        script.call(board, "first")
        board.wait_runs(2)
        before = sitecheck.read_site(site)
        for _ in range(kills):
            full = len(before.used_headers()) >= MAX_MSGS - 3
            kind = "purge" if full else script.rng.choice(KINDS)
            script.killed.clear()
            run_killed_call(script, board, kind)

            raw = sitecheck.read_site(site)
            assert sitecheck.whole_file_problems(raw) == [], kind
            left.update(raw_states(raw, before))
            # The counters never go back.
            assert raw.next_msg >= before.next_msg and raw.caller_number >= before.caller_number

            # The killed run may have restarted itself before the kill.
            runs = board.runs()
            board.start(wait=False)
            board.wait_runs(runs + 1)
            after = sitecheck.read_site(site)
            assert sitecheck.whole_file_problems(after) == [], kind
            assert sitecheck.message_base_problems(after) == [], kind
            held = sitecheck.messages(after)
            for subject, (_, _, _, lines) in held.items():
                assert lines == script.attempted.get(subject), f"{subject}: {lines!r}"
            missing = script.confirmed - set(held)
            assert not missing, f"confirmed messages lost after a kill in {kind}: {missing}"
            assert sitecheck.index_problems(after) == [], kind
            script.messages = {s: m for s, m in script.messages.items() if s in held}
            script.users = {n: p for n, p in script.users.items()
                            if any(n == e for e, _ in after.name_index()[0])}
            before = after

        # The reader's view after the last restart: whole messages only.
        caller = board.dial()
        script.log_on(caller, script.operator)
        caller.key("r")
        caller.answer(SELECT_PROMPT, "g", line=False)
        if caller.expect_first("(or <CR>/Exit) => ", "end at # 0") != "end at # 0":
            caller.line("1")
            script.messages = {s: Saved("", "", 1, lines) for s, lines in script.attempted.items()}
            script.read_until_menu(caller, script.operator)
        caller.close()
    finally:
        board.stop()
    starts = (site / "bbs.stderr").read_text(errors="replace").splitlines()
    repairs = collections.Counter(re.sub(r"\d+", "N", line) for line in starts
                                  if line.startswith("bbs: "))
    # A rewrite killed before its rename leaves its temporary file beside.
    temporaries = len(list(site.glob("*.~*")))
    print(f"board {board_number}: {kills} kills; left before the next start: {dict(left)}; "
          f"the starts: {dict(repairs)}; temporary files left: {temporaries}")
