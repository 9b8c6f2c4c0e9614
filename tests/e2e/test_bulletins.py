"""The bulletin department through the real board: which bulletins a
caller's level shows, how a reply is read, the page pause of a long list,
and how Enter leaves the department at logon but not from the main menu."""

from lib import dialogues as d
from lib.board import Board
from lib.site import make_site
from lib.users import add_user

BANNER = "************ Bulletin Department ************"
LIST_HEADING = "Use (P) or (S) to PAUSE or STOP Anytime !"
PAGE_PROMPT = "==(S)top==(N)onstop==(P)ause==(CR)/Cont=="


def site_with_bulletins(tmp_path, levels):
    """A site whose bulletin n has the title BULLETIN n, the file BULL<n>.TXT
    holding "TEXT OF BULLETIN n", and the n-th of the given levels."""
    site = make_site(tmp_path / "site")
    add_user(site, 1, "JOHN DOE", "secret", 100)
    records = b""
    for number, level in enumerate(levels, start=1):
        records += (f"BULLETIN {number}\r\nBULL{number}.TXT\r\n10-0{number % 10}-2025\r\n"
                    f" {level} \r\n").encode()
        (site / f"BULL{number}.TXT").write_bytes(f"TEXT OF BULLETIN {number}\r\n".encode())
    (site / "KORVOBUL.DAT").write_bytes(records)
    return site


def request(caller, reply):
    """Answers the department's prompt; returns what came up to the next one."""
    caller.line(reply)
    caller.expect(reply + "\r\n\r")      # the echo of the line
    return caller.expect(d.BULLETIN_PROMPT)


def test_a_level_100_caller_in_the_department(tmp_path):
    site = site_with_bulletins(tmp_path, [10, 6000, 10])
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, "john doe")
        d.give_password(caller, "secret")
        d.through_welcome(caller)
        caller.expect(d.BULLETIN_PROMPT)

        for reply in ("s", "list"):
            shown = request(caller, reply)
            listing = shown[shown.index(LIST_HEADING):shown.index(BANNER)]
            assert "Bulletin Number : 1\r" in listing and "Bulletin Number : 3\r" in listing
            assert "Title or Topic  : BULLETIN 3\r" in listing
            assert "Date of release : 10-03-2025\r" in listing
            assert "Bulletin Number : 2" not in listing and "BULLETIN 2" not in listing

        shown = request(caller, "2")
        assert shown.startswith("No such bulletin") and BANNER in shown

        caller.line("3")
        caller.expect("TEXT OF BULLETIN 3")
        caller.answer(d.ANY_KEY, "x", line=False)
        # After a bulletin the prompt comes again without the banner.
        assert BANNER not in caller.expect(d.BULLETIN_PROMPT)

        for reply in ("0", "hello"):
            assert BANNER in request(caller, reply)

        # At logon Enter goes on through the mail statistics to the main menu.
        caller.line("")
        d.through_statistics(caller)
        caller.expect(d.MENU_PROMPT)

        # From the main menu Enter only repeats the prompt; M leaves.
        caller.key("b")
        assert BANNER in caller.expect(d.BULLETIN_PROMPT)
        shown = request(caller, "")
        assert BANNER not in shown and "Hit  <Enter> to Skip Bulletins and continue" in shown
        caller.line("m")
        d.through_statistics(caller)
        caller.expect(d.MENU_PROMPT)
        caller.close()
        board.wait_runs(2)
    assert board.calls()[0][3:] == [
        " Listed Bulletins", " Listed Bulletins", " Read Bull: BULLETIN 3",
        " Entered Bulletin Menu", " ** Dropped Carrier **"]


def test_seven_visible_bulletins_pause_after_the_sixth(tmp_path):
    # Bulletin 4 is above the caller: the pause counts the bulletins shown.
    site = site_with_bulletins(tmp_path, [10, 10, 10, 6000, 10, 10, 10, 10])
    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        d.give_name(caller, "john doe")
        d.give_password(caller, "secret")
        d.through_welcome(caller)
        caller.expect(d.BULLETIN_PROMPT)
        caller.line("s")
        first_page = caller.expect(PAGE_PROMPT)
        assert first_page.endswith("Date of release : 10-07-2025\r\r\n" + PAGE_PROMPT)
        assert "Bulletin Number : 8" not in first_page + caller.quiet(1.0)
        caller.key("\r")
        caller.expect("Bulletin Number : 8\r")
        assert PAGE_PROMPT not in caller.expect(d.BULLETIN_PROMPT)

        # The leading number of a reply picks the bulletin.
        caller.line("2x")
        caller.expect("TEXT OF BULLETIN 2")
        caller.close()
        board.wait_runs(2)
    assert " Read Bull: BULLETIN 2" in board.calls()[0]
