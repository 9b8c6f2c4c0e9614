"""What a caller can reach, tried from the caller's side: the console's
function keys typed as bytes, passwords in the files, on the screens and
in the echo. (Paths, shell text and the sysop levels have their tests
beside their features; docs/security.md lists them all.)"""

import zlib

import pytest

from lib import dialogues as d
from lib.board import Board
from lib.console import ConsoleBoard
from lib.site import make_site
from lib.users import add_user

PASSWORD = "ZQ7XW"
WRONG = "WR0NGPASS"
# What each console key would do, as the caller would see it.
CONSOLE_EFFECTS = ["Sysop using system", "S-Menu:=[", "SHUTTING DOWN", "Linefeeds", "CHAT"]


def site_with(tmp_path, level):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    add_user(site, 2, "JOE CALLER", "pw", level)
    return site


@pytest.mark.parametrize("level", [100, 6000])
def test_function_key_bytes_from_a_caller_do_nothing_a_console_key_does(tmp_path, level):
    """The console gives F1-F10 as the two bytes 0 and the scan code; a
    caller's bytes reach a one-key question one at a time, so the same two
    bytes are two keys that are no command."""
    site = site_with(tmp_path, level)
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "joe caller", "pw")
        for scan in range(59, 69):          # F1 .. F10
            # Alone, the scan codes of F5 to F10 are the keys ? @ A B C D,
            # some of them ordinary commands; F1 to F4 are no command.
            for together in (True, False) if scan <= 62 else (True,):
                start = caller.mark
                if together:
                    caller.send(bytes([0, scan]))
                else:
                    caller.send(b"\0")
                    caller.expect("Try Again")
                    caller.send(bytes([scan]))
                caller.expect(d.MENU_PROMPT)
                caller.quiet(0.3)
                shown = caller.text(start)
                for effect in CONSOLE_EFFECTS:
                    assert effect not in shown, (scan, together, shown)
        # F10 would have hung up, F9 logged off: the call is still there.
        d.log_off(caller)
        board.wait_runs(2)
    events = board.calls()[0]
    assert not [e for e in events if "Sysop" in e and "Violation" not in e], events
    assert events[-1] == " GoodBy/SignOff"


def test_a_client_that_starts_compression_is_hung_up(tmp_path):
    """Compression (telnet option 86) runs from a server to its client; a
    client's start marker would have every later byte inflated, a kilobyte
    to a megabyte. The call is dropped instead, and the next one is served."""
    site = site_with(tmp_path, 100)
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "joe caller", "pw")
        caller.sock.sendall(b"\xff\xfa\x56\xff\xf0" + zlib.compress(b"A" * 1000000))
        caller.expect_closed()
        board.wait_runs(2)
        assert "AAAA" not in caller.text()
        caller = board.dial()
        d.log_on(caller, "joe caller", "pw")
        d.log_off(caller)
        board.wait_runs(3)
    first, second = board.calls()[:2]
    assert first[-1] == " ** Dropped Carrier **", first
    assert second[-1] == " GoodBy/SignOff"


def log_on_with_a_wrong_password_first(caller):
    d.sign_on(caller)
    d.give_name(caller, "ann smith")
    d.give_password(caller, WRONG)
    d.give_password(caller, PASSWORD)
    d.to_main_menu(caller)


def test_no_password_is_kept_logged_or_shown_in_clear(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        d.register(caller, "ANN SMITH", PASSWORD)
        d.to_main_menu(caller)
        d.log_off(caller)
        board.wait_runs(2)

        caller = board.dial()
        log_on_with_a_wrong_password_first(caller)
        # The password prompt echoes stars only.
        assert WRONG.encode() not in caller.data and PASSWORD.encode() not in caller.data
        d.log_off(caller)
        board.wait_runs(3)

        # The operator's user editor shows the password masked.
        operator = board.dial()
        d.log_on(operator, "the operator", "master")
        operator.key("+")
        operator.expect(d.SYSOP_PROMPT)
        operator.key("u")
        operator.answer("User Name => ", "ann smith")
        shown = operator.expect("(Q)uit => ")
        assert "(1) Password       : *****" in shown
        operator.key("q")
        operator.expect(d.SYSOP_PROMPT)
        operator.key("r")
        operator.expect(d.MENU_PROMPT)
        d.log_off(operator)
        board.wait_runs(4)
        assert PASSWORD.encode() not in operator.data

    holding = {path.relative_to(site).as_posix() for path in site.rglob("*")
               if path.is_file() and PASSWORD.encode() in path.read_bytes()}
    assert holding == {"KORVOUSR.HDR"}
    typed_wrong = [path for path in site.rglob("*")
                   if path.is_file() and WRONG.encode() in path.read_bytes()]
    assert typed_wrong == []
    assert " Password Used *********" in board.events()


def test_the_console_never_shows_a_callers_password(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "master", 6000)
    board = ConsoleBoard(site).start()
    screens = []
    try:
        board.wait_screen("Now Waiting for a Call")
        caller = board.dial()
        d.sign_on(caller)
        d.start_registration(caller, "ANN SMITH")
        caller.answer(d.PHONE_PROMPT, "123-456-7890")
        for prompt, reply in ((d.NEW_PASSWORD_PROMPT, PASSWORD), (d.SUMMARY_OK, "y"),
                              (d.ANY_KEY, "x"), (d.VERIFY_PROMPT, PASSWORD)):
            caller.expect(prompt)
            screens.append(board.screen())
            if len(reply) == 1:
                caller.key(reply)
            else:
                caller.send(reply)          # typed, not yet ended
                board.wait_prompt(prompt + "*" * len(reply))
                screens.append(board.screen())
                caller.send("\r")
        caller.answer(d.ANY_KEY, "x", line=False)
        d.to_main_menu(caller)
        screens.append(board.screen())
        d.log_off(caller)
        board.wait_runs(2)

        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, "ann smith")
        caller.expect(d.PASSWORD_PROMPT)
        caller.send(WRONG)
        board.wait_prompt(d.PASSWORD_PROMPT + "*" * len(WRONG))
        screens.append(board.screen())
        caller.close()
    finally:
        board.stop()
    # The summary and the reminder were on the screen, masked.
    assert any("Password     : *****" in row for screen in screens for row in screen)
    for screen in screens:
        text = "\n".join(screen)
        assert PASSWORD not in text and WRONG not in text, text
