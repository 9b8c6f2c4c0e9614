"""A call of thousands of main-menu commands keeps the board's memory flat:
every command hands over to the next step instead of nesting, and nothing
piles up from one command to the next."""

from lib import dialogues as d
from lib.board import Board
from lib.site import make_site
from lib.users import add_user

# The stack starts with some 130 kB to spare: enough commands that a few
# dozen bytes kept per command would outgrow it many times over.
COMMANDS = 10000
# Slack for the allocator and the stack pages that one command touches.
RSS_SLACK_KB = 256
STACK_SLACK_KB = 16


def memory_kb(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "VmStk"):
                fields[name] = int(value.split()[0])
    return fields


def toggles(caller, count):
    for _ in range(count):
        d.menu_key(caller, "c")


def test_thousands_of_menu_commands_keep_the_memory_flat(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 100)
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        d.menu_key(caller, "x")            # expert mode: no menu screen to send
        toggles(caller, 100)               # warm up the allocator and the files
        before = memory_kb(board.process.pid)
        toggles(caller, COMMANDS)
        after = memory_kb(board.process.pid)
        d.log_off(caller)
        board.wait_runs(2)
    assert after["VmStk"] <= before["VmStk"] + STACK_SLACK_KB, (before, after)
    assert after["VmRSS"] <= before["VmRSS"] + RSS_SLACK_KB, (before, after)
