"""The bulletin department through the real board: the page pause of a
long list. Which bulletins a caller's level shows, how a reply is read, and
how Enter leaves the department at logon but not from the main menu are
tested in-process (bbs/bulletins/bulletin_menu_test.cpp)."""

from lib import dialogues as d
from lib.board import Board
from lib.site import make_site
from lib.users import add_user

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


def test_repeat_welcome_ends_in_the_department_and_enter_leads_to_the_summary(tmp_path):
    site = site_with_bulletins(tmp_path, [10])
    with Board(site) as board:
        caller = board.dial()
        d.log_on(caller, "john doe", "secret")
        caller.key("w")
        d.through_welcome(caller)
        caller.expect("************ Bulletin Department ************")
        d.leave_bulletins(caller)
        caller.close()
        board.wait_runs(2)
