"""The scripted calls of the soak and crash runs, and what each one leaves
in the files when it runs to its end.

A Script belongs to one board: it keeps the users it registered, the
messages it saved and the calls that must have reached the log-off, so
that the files can be compared with it afterwards.
"""

import random
from dataclasses import dataclass, field

from lib import dialogues as d

READ_PROMPT = "Read Your Mail Now (Y/N) ? "
CHOICE_PROMPT = "Enter Your Choice => "
SUBJECT_PROMPT = "<CR> to Exit to Main => "
ADDRESS_PROMPT = "(CR=ALL)] => "
CONFERENCE_PROMPT = "(0=Private)]=> "
COMMAND_PROMPT = "M=Menu ]=> "
MESSAGE_END = "(A)gain (N)ext (R)eply (S)top (K)ill"
SELECT_PROMPT = "Select (G)lobal/(S)elective Search, <CR>=Quit => "


@dataclass
class Saved:
    sender: str
    to: str
    conference: int
    lines: list
    marked: bool = False


@dataclass
class Script:
    board_number: int
    rng: random.Random
    users: dict = field(default_factory=dict)       # name -> password
    operator: str = ""
    messages: dict = field(default_factory=dict)    # subject -> Saved
    logoffs: int = 0                                # calls that reached the log-off
    busy_callers: int = 0
    counter: int = 0

    def fresh(self, prefix):
        self.counter += 1
        return f"{prefix}{self.board_number}-{self.counter}"

    def new_name(self):
        return self.fresh("CALLER B")

    # --- pieces of a call ---------------------------------------------
    def after_statistics(self, caller, name):
        """From the statistics' key to the main menu; reads the mail when
        offered and checks each message shown against what was saved."""
        caller.expect("Total Received & Marked Delete :")
        caller.answer(d.ANY_KEY, "x", line=False)
        if caller.expect_first(READ_PROMPT, d.MENU_PROMPT) == d.MENU_PROMPT:
            return
        caller.key("y")
        self.read_until_menu(caller, reader=name)

    def read_until_menu(self, caller, reader):
        """Answers N after every message until the main menu (Enter when
        the reading asks for conferences again); every message shown must
        be one saved, whole; the reader's own mail is marked."""
        while True:
            start = caller.mark
            got = caller.expect_first(CHOICE_PROMPT, SELECT_PROMPT, d.MENU_PROMPT)
            if got == d.MENU_PROMPT:
                return
            if got == SELECT_PROMPT:
                caller.key("\r")
                continue
            subject, lines = shown_message(caller.text(start))
            saved = self.messages.get(subject)
            assert saved is not None, f"a message never saved was shown: {subject!r}"
            assert lines == saved.lines, (f"message {subject!r} shown as {lines!r}, "
                                          f"saved as {saved.lines!r}")
            if saved.to == reader:
                saved.marked = True
            caller.key("n")

    def log_on(self, caller, name):
        d.sign_on(caller)
        d.give_name(caller, name)
        d.give_password(caller, self.users[name])
        d.through_welcome(caller)
        caller.answer(d.BULLETIN_PROMPT, "")
        self.after_statistics(caller, name)

    def register(self, caller, name, password):
        d.sign_on(caller)
        d.register(caller, name, password)
        self.users[name] = password
        d.through_welcome(caller)
        caller.answer(d.BULLETIN_PROMPT, "")
        self.after_statistics(caller, name)

    def start_message(self, caller, sender, private):
        """From the main menu to the first line prompt. Returns the subject,
        the addressee and the conference, or None when the base is full."""
        others = [n for n in self.users if n != sender]
        to = self.rng.choice(others) if private and others else "ALL"
        conference = 0 if to != "ALL" else 1
        subject = self.fresh("S")
        caller.key("e")
        caller.answer(SUBJECT_PROMPT, subject)
        caller.answer(ADDRESS_PROMPT, "" if to == "ALL" else to)
        caller.answer(CONFERENCE_PROMPT, str(conference))
        if caller.expect_first("Begin Your Message", "Sorry, out of Space") != "Begin Your Message":
            caller.expect(d.MENU_PROMPT)
            return None
        return subject, to, conference

    def message_lines(self, subject):
        return [f"{subject} line {n} " + "x" * self.rng.randrange(0, 40)
                for n in range(1, self.rng.randrange(1, 4) + 1)]

    def type_lines(self, caller, lines):
        for number, line in enumerate(lines, start=1):
            caller.answer(f" {number}>", line)
        caller.answer(f" {len(lines) + 1}>", "")
        caller.expect(COMMAND_PROMPT)

    def post(self, caller, sender, private):
        """Saves one message from the main menu and returns to it. Returns
        its subject (None when the base was full)."""
        started = self.start_message(caller, sender, private)
        if started is None:
            return None
        subject, to, conference = started
        lines = self.message_lines(subject)
        self.type_lines(caller, lines)
        caller.key("s")
        caller.expect("Message saved")
        self.messages[subject] = Saved(sender, to, conference, lines)
        caller.answer(SUBJECT_PROMPT, "")
        caller.expect(d.MENU_PROMPT)
        return subject

    def good_bye(self, caller):
        d.log_off(caller)
        self.logoffs += 1

    def busy_caller(self, board):
        """A second caller while the line is taken hears BUSY."""
        second = board.connect()
        second.expect("BUSY")
        second.expect_closed()
        self.busy_callers += 1

    def purge(self, caller):
        """From the main menu of the operator: the sysop menu's purge, back
        to the main menu. Every marked message is gone afterwards."""
        caller.key("+")
        caller.expect(d.SYSOP_PROMPT)
        caller.key("d")
        caller.answer("Do you wish to continue (Y/N) ? ", "y", line=False)
        caller.expect("Stage 1 completed")
        caller.expect(d.SYSOP_PROMPT)
        caller.key("r")
        caller.expect(d.MENU_PROMPT)
        self.messages = {s: m for s, m in self.messages.items() if not m.marked}

    # --- whole calls ------------------------------------------------------
    def call(self, board, kind):
        """Runs one call of `kind` to its end."""
        caller = board.dial()
        try:
            getattr(self, "call_" + kind)(caller, board)
        finally:
            caller.close()

    def call_first(self, caller, board):
        """The first call of a board registers its operator (record 1)."""
        self.operator = self.fresh("OPERATOR B")
        self.register(caller, self.operator, "MASTER")
        self.good_bye(caller)

    def call_register(self, caller, board):
        name = self.new_name()
        self.register(caller, name, self.fresh("P")[-10:])
        if self.rng.random() < 0.5:
            self.post(caller, name, private=self.rng.random() < 0.5)
        self.good_bye(caller)

    def call_post(self, caller, board):
        name = self.rng.choice(list(self.users))
        self.log_on(caller, name)
        for _ in range(self.rng.randrange(1, 3)):
            self.post(caller, name, private=self.rng.random() < 0.6)
        if self.rng.random() < 0.3:
            self.busy_caller(board)
        self.good_bye(caller)

    def call_purge(self, caller, board):
        self.log_on(caller, self.operator)
        self.purge(caller)
        self.good_bye(caller)

    def call_drop(self, caller, board):
        """Carrier lost at the main menu: the log-off without the good-bye."""
        self.log_on(caller, self.rng.choice(list(self.users)))
        self.busy_caller(board)
        caller.close()
        self.logoffs += 1

    def call_drop_editing(self, caller, board):
        """Carrier lost in the middle of a message: nothing is saved."""
        name = self.rng.choice(list(self.users))
        self.log_on(caller, name)
        if self.start_message(caller, name, private=False) is not None:
            caller.answer(" 1>", "typed but never saved")
            caller.answer(" 2>", "half a line", line=False)
        caller.close()
        self.logoffs += 1

    def call_hang_up(self, caller, board):
        """Carrier lost before anybody logged on: a HANGUP CALL."""
        caller.expect("Use ANSI Color ? ")
        caller.close()
        self.logoffs += 1

    def call_decline(self, caller, board):
        d.sign_on(caller)
        d.give_name(caller, self.new_name())
        caller.expect("No Record on File\a")
        caller.answer(d.RECHECK, "y", line=False)
        caller.answer(d.REGISTER, "n", line=False)
        caller.expect_closed()
        self.logoffs += 1

    def call_violation(self, caller, board):
        """Three wrong passwords: the call ends at once, no log-off."""
        d.sign_on(caller)
        d.give_name(caller, self.rng.choice(list(self.users)))
        for _ in range(3):
            d.give_password(caller, "WRONGWRONG")
        caller.expect("Security Violation #27")
        caller.expect_closed()


# How often each kind of call comes, after the first.
CALL_MIX = [("register", 14), ("post", 36), ("purge", 6), ("drop", 12), ("drop_editing", 8),
            ("hang_up", 8), ("decline", 8), ("violation", 8)]


def call_kinds(rng, count):
    kinds, weights = zip(*CALL_MIX)
    return ["first"] + rng.choices(kinds, weights, k=count - 1)


def shown_message(text):
    """The subject and the text lines of the last message in a reader's
    transcript (from its header to its choice line)."""
    at = text.rfind("Subject    : ")
    assert at >= 0, "no message header in:\n" + text
    end = text.find(MESSAGE_END, at)
    assert end >= 0, "no end of message in:\n" + text[at:]
    lines = text[at:end].split("\r\n")
    subject = lines[0][len("Subject    : "):].strip()
    # A stored line keeps the CR that ended it when it was typed.
    return subject, [line.strip("\r") for line in lines[1:] if line.strip()]

