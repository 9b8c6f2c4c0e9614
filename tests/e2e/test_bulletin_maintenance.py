"""The sysop's bulletin upkeep from the sysop menu: add, kill, edit."""

import time

import pytest

from lib.board import Board
from lib.site import make_site
from lib.dialogues import log_on
from lib.users import add_user

PROMPT = "]=> "


def bulletin_list(*records):
    return b"".join(f"{t}\r\n{f}\r\n{d}\r\n {l} \r\n".encode() for t, f, d, l in records)


@pytest.fixture
def site(tmp_path):
    site = make_site(tmp_path / "site")
    add_user(site, 1, "THE OPERATOR", "pw", 6000)
    return site


def sysop_menu(board):
    caller = board.dial()
    log_on(caller, "the operator", "pw")
    caller.key("+")
    caller.expect(PROMPT)
    return caller


def test_add_stores_upper_case_with_todays_date_and_no_writes_nothing(site):
    with Board(site) as board:
        caller = sysop_menu(board)
        caller.key("b")
        caller.answer("Bulletin Title     : ", "club news")
        caller.answer("Bulletin Filename  : ", "news.bul")
        caller.answer("Security Level Req : ", "20")
        caller.answer("Is this correct (Y/N) ? ", "y", line=False)
        caller.expect(PROMPT)
        caller.key("b")
        caller.answer("Bulletin Title     : ", "sneaky")
        caller.answer("Bulletin Filename  : ", "..\\KORVOUSR.HDR")
        caller.expect("Sorry, a plain File Name only (NAME.EXT)")
        caller.expect(PROMPT)
        caller.key("b")
        caller.answer("Bulletin Title     : ", "not wanted")
        caller.answer("Bulletin Filename  : ", "x.bul")
        caller.answer("Security Level Req : ", "20")
        caller.answer("Is this correct (Y/N) ? ", "n", line=False)
        caller.expect("No")
        caller.expect(PROMPT)
        caller.close()
    today = time.strftime("%m-%d-%Y").encode()
    assert board.read("KORVOBUL.DAT") == (
        b"MASTER BULLETIN\r\nMAST.BUL\r\n10-28-89\r\n 1000 \r\n"
        b"CLUB NEWS\r\nNEWS.BUL\r\n" + today + b"\r\n 20 \r\n")
    assert " Sysop Add Bulletins" in board.events()


def test_kill_removes_every_record_of_the_title(site):
    (site / "KORVOBUL.DAT").write_bytes(bulletin_list(
        ("OLD", "A.BUL", "01-01-1990", 10), ("KEEP", "B.BUL", "01-01-1990", 10),
        ("OLD", "C.BUL", "01-01-1990", 10), ("LAST", "D.BUL", "01-01-1990", 10)))
    with Board(site) as board:
        caller = sysop_menu(board)
        caller.key("k")
        caller.answer("Bulletin Title to Kill => ", "old")
        caller.expect(PROMPT)
        assert caller.text().count("Deleting Old Bulletin") == 2
        caller.key("k")
        caller.answer("Bulletin Title to Kill => ", "missing")
        caller.expect("Bulletin Title NOT Found, Check List")
        caller.close()
    assert board.read("KORVOBUL.DAT") == bulletin_list(
        ("KEEP", "B.BUL", "01-01-1990", 10), ("LAST", "D.BUL", "01-01-1990", 10))
    assert not (site / "KORVOBUL.TMP").exists()


def test_edit_keeps_typed_case_and_reaches_hidden_bulletins(site):
    (site / "KORVOBUL.DAT").write_bytes(bulletin_list(
        ("FIRST", "A.BUL", "01-01-1990", 10), ("SECRET", "B.BUL", "01-01-1990", 7000)))
    with Board(site) as board:
        caller = sysop_menu(board)
        caller.key("e")
        caller.answer("(L=List) => ", "l")
        listing = caller.expect("(L=List) => ")
        assert "Name  : FIRST" in listing and "SECRET" not in listing
        caller.line("2")     # beyond the sysop's level, but an edit reaches it
        caller.expect("(1) Name     : SECRET")
        caller.expect("(4) Security : 7000")
        caller.answer("(R)e-list => ", "1", line=False)
        caller.answer("New Title ====> ", "Mixed Case")
        caller.answer("(R)e-list => ", "s", line=False)
        caller.expect(PROMPT)
        caller.key("k")
        caller.answer("Bulletin Title to Kill => ", "mixed case")
        caller.expect("Bulletin Title NOT Found, Check List")
        caller.close()
    assert board.read("KORVOBUL.DAT") == bulletin_list(
        ("FIRST", "A.BUL", "01-01-1990", 10), ("Mixed Case", "B.BUL", "01-01-1990", 7000))
    assert not (site / "TEMPFILE").exists()
