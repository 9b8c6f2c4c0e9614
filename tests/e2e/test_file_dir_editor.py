"""The sysop's file directory editor: show, rewrite, save on the way out."""

from lib.board import Board
from lib.site import make_site
from lib.dialogues import log_on
from lib.users import add_user

MENU = "<CR>/Quit ==> "


def at_rewrite_prompt(caller, current):
    """Waits for the current line shown above the input, then its prompt."""
    caller.expect("> " + current + "\r")
    caller.expect("> ")


def test_approving_an_upload_and_the_rules_of_show_and_save(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "pw", 6000)
    (site / "FILESDIR.TXT").write_bytes(
        b"GAME     ZIP    12345  01-02-88   A GAME\r\n"
        b"*UPLOAD  TXT      100  12-21-26   FRESH UPLOAD\r\n"
        b"\r\n"
        b"AFTER    TXT        1  01-01-90   AFTER THE GAP\r\n")
    with Board(site) as board:
        caller = board.dial()
        log_on(caller, "the operator", "pw")
        caller.key("+")
        caller.answer("]=> ", "$", line=False)
        # SAVE holds an S: it shows the lines and stops before the empty one.
        caller.answer(MENU, "save")
        shown = caller.expect(MENU)
        assert "File Number: [ 2 ]" in shown and "FRESH UPLOAD" in shown
        assert "AFTER THE GAP" not in shown
        caller.line("2")
        caller.expect("Rewrite the File Description #[ 2] (Below), <CR> if N/C or Save")
        at_rewrite_prompt(caller, "*UPLOAD  TXT      100  12-21-26   FRESH UPLOAD")
        caller.send("U" * 74)        # a full line ends by itself
        caller.expect("Line Length Exceeded, Try Again....\a")
        at_rewrite_prompt(caller, "U" * 74)
        caller.line("UPLOAD   TXT      100  12-21-26   FRESH UPLOAD")
        caller.expect("File Changed, [ <CR>=Quit&Save ] or ReEdit")
        caller.answer(MENU, "4")
        at_rewrite_prompt(caller, "AFTER    TXT        1  01-01-90   AFTER THE GAP")
        caller.send("L" * 74)
        caller.expect("Line Length Exceeded, Try Again....\a")
        at_rewrite_prompt(caller, "L" * 74)
        caller.line("")              # Enter keeps the over-long line
        caller.answer(MENU, "")      # leaving saves
        caller.expect("]=> ")
        caller.close()
    assert board.read("FILESDIR.TXT") == (
        b"GAME     ZIP    12345  01-02-88   A GAME\r\n"
        b"UPLOAD   TXT      100  12-21-26   FRESH UPLOAD\r\n"
        + b"L" * 74 + b"\r\n")
    assert " Sysop Edit Files" in board.events()
