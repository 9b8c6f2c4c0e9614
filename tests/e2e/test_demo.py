"""./demo as a new sysop runs it: it sets up the demo site with the sample
screens and file area, says where the board answers, and the board's file
area then holds the text file and the archive its directory lists."""

import re
import subprocess

from lib import dialogues as d
from lib.board import BANNER, SOURCE, Board, Caller, free_port
from lib.site import BUILD

FILE_PROMPT = " Command [ D,G,L,Q,R,U,V,X,? ] => "
DOOR_PROMPT = "Archive to view (name.ZIP), Enter to return: "
LONG_KEY = "Press any key to continue ................"


def test_the_demo_site_has_a_file_area_to_try(tmp_path):
    site = tmp_path / "demo-site"
    port = free_port()
    output = tmp_path / "demo.out"
    board = Board(site, port=port)
    board.process = subprocess.Popen(
        ["sh", str(SOURCE / "demo")], stdin=subprocess.DEVNULL, stdout=open(output, "wb"),
        stderr=subprocess.STDOUT, start_new_session=True,
        env={**board.environment(), "KORVO_BUILD": str(BUILD), "KORVO_DEMO_SITE": str(site)})
    with board:
        board.wait_runs(1, timeout=300)
        said = output.read_text()
        assert f"Starting the board on 127.0.0.1:{port} (telnet 127.0.0.1 {port}).\n" in said
        assert "unit_tests" not in said, said

        caller = board.dial()
        d.sign_on(caller)
        d.register(caller, "sam sysop", "pw")       # the first user: the sysop
        d.to_main_menu(caller)
        caller.key("f")
        caller.expect(FILE_PROMPT)

        caller.key("l")
        caller.answer("Press any key to continue .....\a", "x", line=False)
        listing = caller.expect(LONG_KEY)
        assert "NEWS     TXT      787  12-01-26" in listing
        assert "STARTER  ZIP      623  12-01-26" in listing
        caller.key("x")
        caller.expect(FILE_PROMPT)

        caller.key("r")
        caller.answer("Enter COMPLETE Text File Name to Display -->", "news.txt")
        shown = caller.expect(LONG_KEY)
        assert "KORVO BULLETIN BOARD - NEWS OF THE FILE AREA" in shown
        assert "File Not Found" not in shown
        caller.key("x")
        caller.expect(FILE_PROMPT)

        caller.key("v")
        caller.answer(DOOR_PROMPT, "starter")
        contents = caller.expect(DOOR_PROMPT)
        assert "RULES.TXT" in contents and "KEYS.TXT" in contents and "2 file(s)" in contents
        caller.line("")
        caller.expect(FILE_PROMPT)
        caller.close()
    assert (site / "FILESDIR.TXT").read_bytes() == (SOURCE / "site" / "files" / "FILESDIR.TXT").read_bytes()


def test_the_demo_shows_commands_that_work_when_pasted(tmp_path):
    """On a ,utf8 line the call command is still one a caller can paste,
    and the check command it shows finds the demo site sound."""
    site = tmp_path / "demo-site"
    port = free_port()
    output = tmp_path / "demo.out"
    board = Board(site, port=port, com_value=f"telnet:127.0.0.1:{port},utf8")
    board.process = subprocess.Popen(
        ["sh", str(SOURCE / "demo")], stdin=subprocess.DEVNULL, stdout=open(output, "wb"),
        stderr=subprocess.STDOUT, start_new_session=True,
        env={**board.environment(), "KORVO_BUILD": str(BUILD), "KORVO_DEMO_SITE": str(site)})
    with board:
        board.wait_runs(1, timeout=300)
        said = output.read_text()
        call = re.search(r"\(telnet (\S+) (\S+)\)\.\n", said)
        assert call and call.groups() == ("127.0.0.1", str(port)), said
        assert "UTF-8" in said, said
        caller = Caller(int(call.group(2)), host=call.group(1), source="127.0.0.2", encoding="utf-8")
        caller.expect(BANNER)
        caller.close()
        check = re.search(r"Check the site with: (.*)\n", said)
        assert check, said
        result = subprocess.run(["sh", "-c", check.group(1)], capture_output=True, text=True, timeout=60)
        assert (result.returncode, result.stdout) == (0, ""), result.stdout + result.stderr
