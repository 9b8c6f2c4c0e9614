"""The midnight reset, under faketime: at once on a waiting board, after the
call when a caller is online."""

from lib.board import Board, seconds_until
from lib.site import make_site

RESET_ENTRY_START = b"WAITING FIRSTCALL\r\n"


def test_a_waiting_board_resets_the_callers_list_in_the_window(tmp_path):
    site = make_site(tmp_path / "site")
    with Board(site, faketime=seconds_until(0, 2, 42)) as board:
        board.wait_runs(2, timeout=40)
    assert board.events()[:3] == [" System Reset/Run", " ** MidNight Reset **", " System Reset/Run"]
    callers = board.read("KORVOLOG.DAT")
    assert callers.startswith(RESET_ENTRY_START) and callers.count(b"\r\n") == 3
    # The reset time is both times of the placeholder entry.
    _, first, second, _ = callers.split(b"\r\n")
    assert first == second and first.startswith(b"00:02:")


def test_a_caller_online_at_midnight_resets_when_his_call_ends(tmp_path):
    site = make_site(tmp_path / "site")
    with Board(site, faketime=seconds_until(0, 2, 36)) as board:
        caller = board.dial()
        caller.answer("Use ANSI Color ? ", "n", line=False)
        caller.expect("Your Full Name -> ")
        # Stay online through the whole window, 00:02:45 to 00:03:00.
        caller.quiet(22)
        assert " ** MidNight Reset **" not in board.events()
        caller.close()
        board.wait_runs(2, timeout=40)
    events = board.events()
    assert events.index(" ** MidNight Reset **") > events.index(" ** Dropped Carrier **")
    # The call's own entry went into the list that the reset then replaced.
    assert board.read("KORVOLOG.DAT").startswith(RESET_ENTRY_START)
    assert board.read("KORVOCFG.DAT").split(b"\r\n")[11] == b" 2 "
