"""Who may read the site's files: every file that holds callers' data is
its owner's alone, made so by bbssetup and by the board, while the text
screens, bulletins and settings keep the modes the sysop's umask gives."""

import os
import stat

import pytest

from lib import dialogues as d
from lib.board import Board, install_sample_screens
from lib.site import make_site

PRIVATE = ("KORVOUSR.HDR", "KORVOUSR.REF", "KORVOMSG.HDR", "KORVOMSG.DAT",
           "KORVOLOG.DAT", "NEWUSER.LOG", "ACTIVITY.LOG")
READABLE = ("KORVOCFG.DAT", "KORVOMOD.CFG", "KORVOCON.DAT", "KORVOBUL.DAT",
            "MAST.BUL", "SIGNON.TXT", "MENU.TXT", "JOKES.TXT")


@pytest.fixture
def umask_022():
    """The common umask, so that a file made without care is 0644."""
    old = os.umask(0o022)
    yield
    os.umask(old)


def mode(path):
    return stat.S_IMODE(path.stat().st_mode)


def test_private_files_are_owner_only_after_setup_and_after_calls(tmp_path, umask_022):
    site = make_site(tmp_path / "site")
    install_sample_screens(site)
    made = {name: mode(site / name) for name in PRIVATE if (site / name).exists()}
    assert set(made) >= {"KORVOUSR.HDR", "KORVOMSG.HDR", "KORVOMSG.DAT", "KORVOLOG.DAT"}
    assert made == {name: 0o600 for name in made}

    with Board(site) as board:
        caller = board.dial()
        d.sign_on(caller)
        d.register(caller, "anna admin", "boss")
        d.to_main_menu(caller)
        caller.key("e")
        caller.answer("Subject of Message: or <CR> to Exit to Main => ", "Private")
        caller.answer("Address To: [Examp:SYSOP/JOHN DOE/(CR=ALL)] => ", "anna admin")
        caller.answer("Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ", "0")
        caller.answer(" 1>", "Only for me.")
        caller.answer(" 2>", "")
        caller.answer("Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ", "s", line=False)
        caller.expect("Subject of Message: or <CR> to Exit to Main => ")
        caller.line("")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        board.wait_runs(2)

    assert {name: mode(site / name) for name in PRIVATE} == {name: 0o600 for name in PRIVATE}
    assert {name: mode(site / name) for name in READABLE} == {name: 0o644 for name in READABLE}


def test_an_older_private_file_open_to_others_is_made_owner_only(tmp_path, umask_022):
    site = make_site(tmp_path / "site")
    (site / "ACTIVITY.LOG").write_bytes(b"10-28-1990 14:05:09 System Reset/Run\r\n")
    for name in ("ACTIVITY.LOG", "KORVOMSG.DAT"):
        os.chmod(site / name, 0o644)
    with Board(site) as board:
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")
        caller.close()
    assert mode(site / "ACTIVITY.LOG") == 0o600 and mode(site / "KORVOMSG.DAT") == 0o600
