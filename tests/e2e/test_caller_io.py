"""What a remote caller receives and how his keys are taken: line ends,
page pauses, stop and non-stop keys, word wrap, masked echo, typed-ahead
keys and the inactivity rules."""

import pytest

from lib.board import Board
from lib.site import make_site
from lib.users import add_user

PAGE_PROMPT = b"==(S)top==(N)onstop==(P)ause==(CR)/Cont=="


@pytest.fixture
def site(tmp_path):
    return make_site(tmp_path / "site")


def numbered_signon(site, count):
    lines = [f"Line {n:02d}" for n in range(1, count + 1)]
    (site / "SIGNON.TXT").write_bytes("".join(l + "\r\n" for l in lines).encode())


def test_line_ends_with_line_feeds_on_and_off(site):
    add_user(site, 1, "THE OPERATOR", "pw", 6000)
    with Board(site) as board:
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        # Every line: text, CR, then CR as line end, CR LF and CR; a line
        # ending a paragraph carries its own CR LF in front.
        assert b"*************K*B*B*S**V*4.5************\r\r\n\r" in caller.data
        assert b"Last Logon was: FIRSTLOG TODAY\r\n\r\r\n\r" in caller.data
        caller.key("n")
        caller.answer("Your Full Name -> ", "the operator")
        caller.answer("Your Password  -> ", "pw")
        for _ in range(3):
            caller.answer("Press any key to continue .....", "x", line=False)
        caller.answer("What is your request? --->", "")
        caller.answer("Press any key to continue .....", "x", line=False)   # mail statistics
        caller.answer("]=> ", "+", line=False)
        caller.answer("]=> ", "f", line=False)
        caller.expect("Linefeeds OFF")
        caller.expect("]=> ")
        tail = caller.data[caller.data.rfind(b"Linefeeds OFF"):]
        assert tail.startswith(b"Linefeeds OFF\r\r\rRepeat\r\r\r")
        caller.close()
        board.wait_runs(2)


def test_text_screens_pause_every_24_lines(site):
    numbered_signon(site, 50)
    with Board(site) as board:
        caller = board.dial()
        first_page = caller.expect(PAGE_PROMPT)
        assert "Line 24\r" in first_page and "Line 25" not in first_page
        caller.key("\r")
        second_page = caller.expect(PAGE_PROMPT)
        assert "Line 25\r" in second_page and "Line 48\r" in second_page
        assert "Line 49" not in second_page
        caller.key("\r")
        caller.expect("Line 50\r")
        caller.expect("Use ANSI Color ? ")
        caller.close()
        board.wait_runs(2)


def test_non_stop_shows_an_empty_line_and_drops_later_pauses(site):
    numbered_signon(site, 50)
    with Board(site) as board:
        caller = board.dial()
        caller.expect(PAGE_PROMPT)
        caller.key("\rN")   # continue, then non-stop during line 25
        rest = caller.expect("Use ANSI Color ? ")
        assert PAGE_PROMPT.decode() not in rest
        # Line 25 without its own line end, then the empty line with one.
        assert "Line 25\r\r\r\n\rLine 26" in rest
        assert "Line 50" in rest
        caller.close()
        board.wait_runs(2)


def test_space_stops_and_p_pauses_a_listing(site):
    numbered_signon(site, 50)
    with Board(site) as board:
        caller = board.dial()
        caller.expect(PAGE_PROMPT)
        caller.key("\rP")   # pause after line 25 until any key
        caller.expect("Line 25\r")
        assert "Line 26" not in caller.quiet(1.0)
        # Both typed in the pause: the first only continues; the second,
        # found by the look for a key after line 26, stops the listing
        # there, however fast the rest would follow.
        caller.key("  ")
        caller.expect("Line 26\r")
        rest = caller.expect("Use ANSI Color ? ")
        assert "Line 50" not in rest and "Line 27" not in rest
        caller.close()
        board.wait_runs(2)


def test_word_wrap_carries_the_word_to_the_next_line(site):
    with Board(site) as board:
        caller = board.dial()
        caller.answer("Use ANSI Color ? ", "n", line=False)
        caller.expect("Your Full Name -> ")
        # The 74th character inside a word: the word is erased and carried.
        caller.send("A" * 60 + " " + "B" * 13)
        caller.expect("Sorry, Keep under 30 Characters !")
        assert caller.data.count(b"\b \b") == 13
        caller.expect("Your Full Name -> ")
        caller.expect("B" * 13)       # the carried word opens the next line
        caller.line("")
        caller.expect("No Record on File")
        caller.close()
        board.wait_runs(2)
    assert " Logon " + "B" * 13 in board.events()


@pytest.mark.parametrize("typed", [
    "A" * 73 + " ",          # the 74th character a space ends the line at once
    "AB D" + "E" * 70,       # no space from position 5 on: a hard break at 74
    "C" * 71 + "\t",         # a tab at 71 gives 75 characters and ends the line
])
def test_a_full_line_ends_without_enter(site, typed):
    with Board(site) as board:
        caller = board.dial()
        caller.answer("Use ANSI Color ? ", "n", line=False)
        caller.expect("Your Full Name -> ")
        caller.send(typed)
        caller.expect("Sorry, Keep under 30 Characters !")
        assert b"\b \b" not in caller.data
        caller.expect("Your Full Name -> ")
        caller.line("")   # nothing was carried: an empty name
        assert "No Record on File" not in caller.quiet(1.0)
        caller.close()
        board.wait_runs(2)


def test_passwords_echo_as_stars_and_backspace_erases(site):
    add_user(site, 1, "JOHN DOE", "secret", 100)
    with Board(site) as board:
        caller = board.dial()
        caller.answer("Use ANSI Color ? ", "n", line=False)
        caller.answer("Your Full Name -> ", "john doe")
        caller.expect("Your Password  -> ")
        caller.send("secrex\bt\r")
        echo = caller.expect("Press any key")
        assert echo.startswith("******\b \b*\r\n\r")
        assert "secre" not in caller.text()
        caller.close()
        board.wait_runs(2)
    assert "secre" not in board.activity_log().lower()


def test_keys_typed_before_a_question_are_dropped(site):
    numbered_signon(site, 30)
    with Board(site) as board:
        caller = board.dial()
        caller.expect(PAGE_PROMPT)
        # Continue; six file lines and two more lines each take one key;
        # the rest was typed before the colour question and is dropped.
        caller.send("\r" + "a" * 8 + "y" * 40)
        caller.expect("Use ANSI Color ? ")
        assert "Yes" not in caller.quiet(1.0)
        caller.key("n")
        caller.expect("No")
        caller.expect("Your Full Name -> ")
        caller.close()
        board.wait_runs(2)


def test_three_unanswered_lines_log_the_caller_off(site):
    with Board(site, poll_ms=1) as board:
        caller = board.dial()
        caller.answer("Use ANSI Color ? ", "n", line=False)
        caller.expect_closed(timeout=120)
        board.wait_runs(2)
    text = caller.text()
    assert text.count("Please Respond before -<<AUTO LOGOFF>>-\a") == 3
    assert "Too Many Attempts" not in text
    assert " No Response,then Auto-HangUp !" in board.events()


def test_an_unanswered_key_warns_then_logs_off(site):
    with Board(site, poll_ms=1) as board:
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        caller.expect("Logoff in 60 Seconds UNLESS Key Pressed !\a", timeout=120)
        caller.expect_closed(timeout=60)
        board.wait_runs(2)
    assert board.read("KORVOLOG.DAT").split(b"\r\n")[3] == b"HANGUP CALL"
