"""bbscheck on sites made by the real bbssetup: silent on a sound site, each
kind of damage reported with its file and a fix, and never a byte, a time
or a permission of the site changed."""

import hashlib
import os
import shutil
import struct
import subprocess
from pathlib import Path

import pytest

from lib import dialogues as d
from lib.board import Board, install_sample_screens
from lib.programs import need
from lib.site import BUILD, TOOLS, config_lines, set_config_line, make_site
from lib.users import add_user

BOARD_PROGRAMS = ("DSZ", "DOOR1", "DROPDOS")
SCREENS = ("SIGNON.TXT", "WELCOME.TXT", "TODAY.TXT", "NEWUSER.TXT", "MENU.TXT",
           "BBSLIST.TXT", "SYSINFO.TXT", "SYSMENU.TXT", "FILEMENU.TXT", "SIGNOFF.TXT")
# The board reads these two from the data directory only.
ANSI_SCREENS = tuple(s for s in SCREENS if s not in ("SIGNON.TXT", "TODAY.TXT"))
MAX_USERS, MAX_MSGS, MAX_LINES = 50, 50, 20
USER, HEADER, TEXT = 76, 114, 80


def lrzsz_dir():
    return need("sz", "lrzsz").parent


def search_path(*directories):
    return os.pathsep.join(str(d) for d in directories)


def board_path():
    """The PATH a board runs with: its tools and lrzsz."""
    return search_path(TOOLS, lrzsz_dir())


def snapshot(root):
    """Every entry below root: kind, contents hash, mode and mtime."""
    entries = {}
    for path in sorted(Path(root).rglob("*")):
        st = path.lstat()
        digest = hashlib.sha256(path.read_bytes()).hexdigest() if path.is_file() else None
        entries[str(path.relative_to(root))] = (st.st_mode, st.st_mtime_ns, st.st_size, digest)
    return entries


def run_check(site, path=None, line=None):
    """Runs bbscheck in the site (with KORVO_COM1 set to `line`, if given);
    checks that it changed nothing there and that each finding names a file
    and carries a fix. Returns the exit status and the set of files named."""
    before = snapshot(site)
    env = {"PATH": path if path is not None else board_path()}
    if line:
        env["KORVO_COM1"] = line
    result = subprocess.run([str(BUILD / "bbscheck")], cwd=site, env=env,
                            capture_output=True, timeout=60)
    assert snapshot(site) == before, "bbscheck changed the site"
    out = result.stdout.decode("cp437")
    assert result.stderr == b"", result.stderr
    lines = out.splitlines()
    files = set()
    findings = [line for line in lines if not line.startswith(" ") and not line.startswith("bbscheck: ")]
    for at, line in enumerate(lines):
        if line in findings:
            file, sep, problem = line.partition(": ")
            assert sep and problem, line
            assert lines[at + 1].startswith("    fix: ") and len(lines[at + 1]) > 10, out
            files.add(file)
    if findings:
        assert lines[-1] == f"bbscheck: {len(findings)} finding{'s' if len(findings) > 1 else ''}", out
    else:
        assert out == "", out
    return result.returncode, files, out


@pytest.fixture
def site(tmp_path):
    """A fresh site with two conferences and the sample screens."""
    site = make_site(tmp_path / "site", conferences=(("General", 10), ("Sysop Corner", 5000)),
                     max_users=MAX_USERS, max_msgs=MAX_MSGS, max_lines=MAX_LINES)
    install_sample_screens(site)
    return site


# --- damage to a site -------------------------------------------------------

def keep_lines(name, count):
    def damage(site):
        lines = (site / name).read_bytes().split(b"\r\n")[:count]
        (site / name).write_bytes(b"".join(line + b"\r\n" for line in lines))
    return damage


def config_line(number, value):
    """Line `number` of KORVOCFG.DAT set to value(site) (bytes or str)."""
    def damage(site):
        text = value(site)
        set_config_line(site, number, text.encode() if isinstance(text, str) else text)
    return damage


def another_site(site):
    """A site beside this one, as the original of a copy."""
    return make_site(site.parent / "original")


def config_value(site, number):
    return config_lines(site)[number - 1].decode()


def modem_line(number, value):
    def damage(site):
        lines = (site / "KORVOMOD.CFG").read_bytes().split(b"\r\n")[:-1]
        lines[number - 1] = value
        (site / "KORVOMOD.CFG").write_bytes(b"".join(line + b"\r\n" for line in lines))
    return damage


def remove(name):
    def damage(site):
        path = site / name
        shutil.rmtree(path) if path.is_dir() else path.unlink()
    return damage


def resize(name, change):
    def damage(site):
        path = site / name
        os.truncate(path, path.stat().st_size + change)
    return damage


def write(name, data):
    def damage(site):
        (site / name).write_bytes(data)
    return damage


def header(serial, block, conference=1):
    """A used message header: every text field filled, the serial and block given."""
    def text(value):
        return value.encode().ljust(30, b" ")
    return (text("JOHN DOE") + text("ALL") + b"01-02-2026" + b"12:00:00"
            + struct.pack("<h", conference) + text("Hello") + struct.pack("<hh", serial, block))


def messages(*slots, next_msg=None):
    """Headers (serial, block[, conference]) in slots 1, 2, ... and NEXTMSG
    (default: above every serial)."""
    def damage(site):
        with open(site / "KORVOMSG.HDR", "r+b") as headers:
            for slot in slots:
                headers.write(header(*slot))
        highest = max(slot[0] for slot in slots)
        value = highest + 1 if next_msg is None else next_msg
        set_config_line(site, 11, f" {value} ".encode())
    return damage


def users(site):
    add_user(site, 1, "ANNA ADMIN", "boss", 6000)
    add_user(site, 2, "JOHN DOE", "secret", 100)
    add_user(site, MAX_USERS, "LAST ONE", "pw", 10)


def index_entry(name, record):
    """A sysop in record 1, and an index entry for `record`."""
    def damage(site):
        add_user(site, 1, "ANNA ADMIN", "boss", 6000)
        with open(site / "KORVOUSR.REF", "ab") as index:
            index.write(name.encode() + f"\r\n {record} \r\n".encode())
    return damage


def chmod(name, mode):
    def damage(site):
        os.chmod(site / name, mode)
    return damage


def host_keys(site):
    """The two host keys of an SSH line, owner-only, as the board keeps them."""
    keygen = shutil.which("ssh-keygen")
    assert keygen, "ssh-keygen is not installed (openssh-client)"
    for name, kind in (("KORVOSSH.KEY", ["-t", "ed25519"]), ("KORVORSA.KEY", ["-t", "rsa", "-b", "2048"])):
        subprocess.run([keygen, "-q", "-N", "", "-f", str(site / name)] + kind, check=True)
        (site / (name + ".pub")).unlink()


def keys_then(damage):
    return both(host_keys, damage)


def logs(site):
    """The logs a board's first calls leave, owner-only."""
    for name in ("ACTIVITY.LOG", "NEWUSER.LOG"):
        (site / name).write_bytes(b"10-28-1990 14:05:09 System Reset/Run\r\n")
        os.chmod(site / name, 0o600)


FTN = (b"address = 21:1/100\nuplink = 21:1/2\npassword = SECRET\ninbound = ftn/inbound\n"
       b"outbound = ftn/outbound\norigin = Test\narea = FSX_GEN 1\n")


def ftn(data=FTN, mode=0o600, folders=True):
    """FTN.CFG with its folders."""
    def change(site):
        if folders:
            for sub in ("inbound", "outbound"):
                (site / "ftn" / sub).mkdir(parents=True, exist_ok=True)
        (site / "FTN.CFG").write_bytes(data)
        (site / "FTN.CFG").chmod(mode)
    return change


def both(*damages):
    def damage(site):
        for each in damages:
            each(site)
    return damage


DAMAGED = [
    # (case, damage, files named in the output, words of the finding)
    ("config missing", remove("KORVOCFG.DAT"), {"KORVOCFG.DAT"}, "missing"),
    ("config short", keep_lines("KORVOCFG.DAT", 10), {"KORVOCFG.DAT"}, "holds 10 of its 12 lines"),
    ("config empty", write("KORVOCFG.DAT", b""), {"KORVOCFG.DAT"}, "holds 0 of its 12 lines"),
    ("modem missing", remove("KORVOMOD.CFG"), {"KORVOMOD.CFG"}, "missing"),
    ("modem short", keep_lines("KORVOMOD.CFG", 7), {"KORVOMOD.CFG"}, "holds 7 of its 8 lines"),
    ("datadir elsewhere", config_line(9, lambda s: str(s / "FILES")), {"KORVOCFG.DAT"},
     "not this directory"),
    ("datadir of the site it was copied from", config_line(9, lambda s: str(another_site(s))),
     {"KORVOCFG.DAT"}, "the data directory of another site"),
    ("datadir a DOS path", config_line(9, lambda s: "C:\\KORVO"), {"KORVOCFG.DAT"},
     "which does not exist"),
    ("trailing backslash", config_line(7, lambda s: config_value(s, 7) + "\\"), {"KORVOCFG.DAT"},
     "DLDIR (line 7)"),
    ("trailing slash", config_line(9, lambda s: config_value(s, 9) + "/"), {"KORVOCFG.DAT"},
     "ends in a separator"),
    ("init cut at a comma", modem_line(8, b"ATZ,ATH0M1V0&C1&D2S0=1"), {"KORVOMOD.CFG"},
     'gets only "ATZ"'),
    ("port line split", modem_line(1, b"COM1:,2400"), {"KORVOMOD.CFG"}, "line 1 (MPORT)"),
    # Taken by bbssetup, of no use to the board.
    ("port not COM1 or COM2", modem_line(1, b"COM3:"), {"KORVOMOD.CFG"}, "which has COM1: and COM2:"),
    ("speed the board does not answer at", modem_line(2, b"9600"), {"KORVOMOD.CFG"},
     "change line 2 of KORVOMOD.CFG to 300, 1200 or 2400"),
    ("init string without auto-answer", modem_line(8, b"ATH0M1V0&C1&D2"), {"KORVOMOD.CFG"},
     "it never answers a call"),
    ("init string leaving the modem off hook", modem_line(8, b"ATS0=1H1"), {"KORVOMOD.CFG"},
     "it never answers a call"),
    ("init string resetting auto-answer", modem_line(8, b"ATS0=1Z"), {"KORVOMOD.CFG"},
     "it never answers a call"),
    ("init string ending at its reset", modem_line(8, b"ATZS0=1V0"), {"KORVOMOD.CFG"},
     "it never answers a call"),
    ("init string with results in words", modem_line(8, b"ATH0M1V1S0=1"), {"KORVOMOD.CFG"},
     "give line 8 of KORVOMOD.CFG V0"),
    ("init string with no results", modem_line(8, b"ATH0V0Q1S0=1"), {"KORVOMOD.CFG"},
     "take Q1 out of line 8 of KORVOMOD.CFG"),
    ("no room for a user", both(config_line(5, lambda s: "0"), write("KORVOUSR.HDR", b"")),
     {"KORVOCFG.DAT"}, "nobody can register"),
    ("download directory missing", remove("FILES"), {"KORVOCFG.DAT"}, "DLDIR"),
    ("upload directory missing", remove("UPLOAD"), {"KORVOCFG.DAT"}, "ULDIR"),
    # The missing directory is the finding, not each of its screens.
    ("ansi directory missing", remove("ANSI"), {"KORVOCFG.DAT"}, "ANSIDIR"),
    ("conference list short", keep_lines("KORVOCON.DAT", 3), {"KORVOCON.DAT"},
     "holds 1 conference, but NCONF"),
    ("conference list missing", remove("KORVOCON.DAT"), {"KORVOCON.DAT"}, "missing"),
    ("user file short", resize("KORVOUSR.HDR", -USER), {"KORVOUSR.HDR"}, "cut short"),
    ("user file long", resize("KORVOUSR.HDR", USER), {"KORVOUSR.HDR"}, "truncate -s 3800"),
    ("user file missing", remove("KORVOUSR.HDR"), {"KORVOUSR.HDR"}, "missing"),
    ("header file short", resize("KORVOMSG.HDR", -HEADER), {"KORVOMSG.HDR"}, "cut short"),
    ("header file long", resize("KORVOMSG.HDR", 1), {"KORVOMSG.HDR"}, "5701 bytes"),
    ("text file short", resize("KORVOMSG.DAT", -TEXT * MAX_LINES), {"KORVOMSG.DAT"}, "cut short"),
    ("text file long", resize("KORVOMSG.DAT", TEXT), {"KORVOMSG.DAT"}, "truncate -s 80000"),
    ("user file readable by others", chmod("KORVOUSR.HDR", 0o644), {"KORVOUSR.HDR"}, "mode 0644"),
    ("user file open to its group", chmod("KORVOUSR.HDR", 0o660), {"KORVOUSR.HDR"}, "chmod 600"),
    ("mail headers readable by others", chmod("KORVOMSG.HDR", 0o644), {"KORVOMSG.HDR"},
     "chmod 600 KORVOMSG.HDR"),
    ("mail text open to its group", chmod("KORVOMSG.DAT", 0o640), {"KORVOMSG.DAT"}, "mode 0640"),
    ("callers list readable by others", chmod("KORVOLOG.DAT", 0o644), {"KORVOLOG.DAT"},
     "chmod 600 KORVOLOG.DAT"),
    ("logs readable by others", both(logs, chmod("NEWUSER.LOG", 0o644), chmod("ACTIVITY.LOG", 0o604)),
     {"NEWUSER.LOG", "ACTIVITY.LOG"}, "chmod 600 ACTIVITY.LOG"),
    ("SSH key readable by others", keys_then(chmod("KORVOSSH.KEY", 0o644)), {"KORVOSSH.KEY"},
     "chmod 600 KORVOSSH.KEY"),
    ("SSH key damaged", keys_then(write("KORVORSA.KEY", b"-----BEGIN OPENSSH PRIVATE KEY-----\nAAAA\n")),
     {"KORVORSA.KEY"}, "no RSA private key that the SSH line can load"),
    ("SSH key of the wrong kind",
     keys_then(lambda site: shutil.copyfile(site / "KORVORSA.KEY", site / "KORVOSSH.KEY")),
     {"KORVOSSH.KEY"}, "no Ed25519 private key"),
    ("SSH key not a file", both(lambda site: (site / "KORVOSSH.KEY").mkdir(mode=0o700)),
     {"KORVOSSH.KEY"}, "cannot be read"),
    ("jokes missing", remove("JOKES.TXT"), {"JOKES.TXT"}, "missing"),
    ("jokes empty", write("JOKES.TXT", b""), {"JOKES.TXT"}, "holds no joke"),
    ("jokes blank", write("JOKES.TXT", b"\r\n  \r\n\x1a"), {"JOKES.TXT"}, "holds no joke"),
    ("index entry at a free record", index_entry("GHOST", 3), {"KORVOUSR.REF"},
     '"GHOST" points at record 3, which is free'),
    ("index entry beyond MAXUSERS", index_entry("FAR AWAY", MAX_USERS + 1), {"KORVOUSR.REF"},
     "outside the user file's records 1 to 50"),
    ("index entry at record 0", index_entry("NOBODY", 0), {"KORVOUSR.REF"}, "record 0"),
    ("two headers, one serial", messages((1, 0), (2, 1), (2, 2)), {"KORVOMSG.HDR"},
     "messages 2 and 3 have the same serial 2"),
    ("serials held at the top", messages((32766, 0), (32767, 1), (32767, 2), next_msg=32790),
     {"KORVOMSG.HDR", "KORVOCFG.DAT"}, "the next start renumbers the serials from 1"),
    ("a serial at the top", messages((32766, 0), (32767, 1), next_msg=32767), {"KORVOCFG.DAT"},
     "the next serial would pass 32767"),
    ("renumbering cut off", write("KORVOSER.DAT", b"MSG 1 32766 1\r\nUSER 1 5\r\nEND\r\n"),
     {"KORVOSER.DAT"}, "it finishes the renumbering"),
    ("renumbering record damaged", write("KORVOSER.DAT", b"MSG 1 32766 1\r\nUS"), {"KORVOSER.DAT"},
     "damaged"),
    ("two headers, one block", messages((1, 0), (2, 1), (3, 1)), {"KORVOMSG.HDR"},
     "messages 2 and 3 share the text block 1"),
    ("NEXTMSG at a serial", messages((1, 0), (2, 1), next_msg=2), {"KORVOCFG.DAT"},
     "change line 11 of KORVOCFG.DAT to 3"),
    ("NEXTMSG below the serials", messages((5, 0), (9, 1), next_msg=1), {"KORVOCFG.DAT"},
     "message 2 has the serial 9"),
    ("gate setting not understood", write("GATE.CFG", b"limit = 3\nbans = 10\n"), {"GATE.CFG"},
     'line 2: unknown setting "bans"'),
    ("gate entry no address", write("GATE.CFG", b"deny = evil.example\n"), {"GATE.CFG"},
     'deny "evil.example" is not an address'),
    ("gate allow line no address", write("GATE.CFG", b"limit = 3\nallow = 127.0.0.1/33\n"), {"GATE.CFG"},
     'line 2: allow "127.0.0.1/33" is not an address'),
    ("gate origin no origin", write("GATE.CFG", b"origin = bbs.example.org\n"), {"GATE.CFG"},
     'origin "bbs.example.org" is not scheme://host[:port]'),
    ("network setting not understood", ftn(FTN + b"hub = 21:1/3\n"), {"FTN.CFG"}, 'unknown setting "hub"'),
    ("network area of no conference", ftn(FTN + b"area = FSX_BBS 7\n"), {"FTN.CFG"},
     "area FSX_BBS names conference 7, but the board has 2"),
    ("network folders missing", ftn(folders=False), {"FTN.CFG"}, "inbound ftn/inbound is no folder"),
    ("network settings missing", ftn(b"address = 21:1/100\n"), {"FTN.CFG"}, "lacks uplink"),
    ("network password open to others", ftn(mode=0o644), {"FTN.CFG"}, "chmod 600 FTN.CFG"),
    ("network links damaged", both(ftn(), write("KORVONET.DAT", b"KNET\0\0")), {"KORVONET.DAT"}, "damaged"),
    ("offline setting not understood", write("OFFLINE.CFG", b"bbsid = MY BOARD\r\n"), {"OFFLINE.CFG"},
     "line 1:"),
    ("offline caller line damaged", write("KORVOQWK.DAT", b"1 5 1\r\nnot a line\r\n"), {"KORVOQWK.DAT"},
     "line 2 is no caller's line"),
    ("offline conference missing", write("KORVOQWK.DAT", b"1 5 1 7\r\n"), {"KORVOQWK.DAT"},
     "chose conference 7, which does not exist"),
    ("offline caller outside the user file", write("KORVOQWK.DAT", b"51 5 1\r\n"), {"KORVOQWK.DAT"},
     "user record 51 is outside"),
    ("reply fingerprints damaged", write("KORVOREP.DAT", b"KMID" + b"\x00" * 5), {"KORVOREP.DAT"}, "damaged"),
] + [
    (f"plain {screen} missing", remove(screen), {screen}, "plain screens") for screen in SCREENS
] + [
    (f"ANSI {screen} missing", remove(f"ANSI/{screen}"), {f"ANSI/{screen}"}, "colour screens")
    for screen in ANSI_SCREENS
]


@pytest.mark.parametrize("case, damage, files, words", DAMAGED, ids=[c[0] for c in DAMAGED])
def test_each_damage_is_reported_with_its_file(site, case, damage, files, words):
    damage(site)
    status, named, out = run_check(site)
    assert status == 1, out
    assert named == {str(site / f) if "/" in f else f for f in files}, out
    assert words in out


PROGRAM_PATHS = [
    # (case, PATH as directories of the site's tmp dir, programs reported)
    ("no tools", lambda tmp: [lrzsz_dir()], set(BOARD_PROGRAMS)),
    ("no lrzsz", lambda tmp: [TOOLS], {"sz", "rz"}),
    ("nothing", lambda tmp: [], set(BOARD_PROGRAMS) | {"sz", "rz"}),
    ("DSZ not executable", lambda tmp: [tools_copy(tmp, dsz_mode=0o644), lrzsz_dir()], {"DSZ"}),
]


def tools_copy(tmp, dsz_mode):
    copy = tmp / "tools"
    shutil.copytree(TOOLS, copy)
    os.chmod(copy / "DSZ", dsz_mode)
    return copy


@pytest.mark.parametrize("case, directories, missing", PROGRAM_PATHS, ids=[c[0] for c in PROGRAM_PATHS])
def test_programs_missing_from_the_path(site, tmp_path, case, directories, missing):
    status, named, out = run_check(site, search_path(*directories(tmp_path)))
    assert status == 1, out
    assert named == missing, out


def test_an_ssh_line_needs_a_directory_where_it_can_make_its_keys(site):
    """Without keys an ssh: line makes them on its first start: nothing to
    report, unless the board may not write the data directory."""
    line = "ssh:127.0.0.1:2222"
    assert run_check(site, line=line)[:2] == (0, set())
    chattr = shutil.which("chattr")
    if chattr is None or subprocess.run([chattr, "+i", str(site)]).returncode != 0:
        pytest.skip("chattr +i is not available here, so no directory is closed to root")
    try:
        status, named, out = run_check(site, line=line)
        assert (status, named) == (1, {"KORVOSSH.KEY", "KORVORSA.KEY"}), out
        assert "the board may not write this directory" in out
        # A telnet line makes no keys: nothing to report.
        assert run_check(site)[:2] == (0, set())
    finally:
        subprocess.run([chattr, "-i", str(site)])


# --- sound sites -----------------------------------------------------------

def lower_case_names(site):
    os.rename(site / "MENU.TXT", site / "menu.txt")
    os.rename(site / "ANSI" / "WELCOME.TXT", site / "ANSI" / "Welcome.txt")


def tools_in_data_directory(site):
    for name in BOARD_PROGRAMS:
        shutil.copy2(TOOLS / name, site / name.lower())


SOUND = [
    ("fresh", lambda site: None, None),
    ("no ANSI sign-on or today screens",
     both(remove("ANSI/SIGNON.TXT"), remove("ANSI/TODAY.TXT")), None),
    ("screens found ignoring case", lower_case_names, None),
    ("tools in the data directory", tools_in_data_directory, lambda: search_path(lrzsz_dir())),
    ("quoted init string with a comma", modem_line(8, b'"ATH0,M1V0S0=1"'), None),
    ("init string answering on the third ring at 300", both(modem_line(2, b"300"), modem_line(8, b"ATH0S0=3V0")),
     None),
    ("users and their index", users, None),
    ("messages in order", messages((1, 0), (2, 3), (7, 1)), None),
    ("the counter at the top", messages((32765, 0), (32766, 1)), None),
    ("gate settings", write("GATE.CFG", b"# the gate\r\nlimit = 5\r\nallow = 192.0.2.0/24\r\n"), None),
    ("on a network", ftn(), None),
    ("offline mail files", both(write("OFFLINE.CFG", b"bbsid = KORVO\r\nlimit = 500\r\n"),
                                write("KORVOQWK.DAT", b"1 5 1 2\r\n2 9\r\n")), None),
    ("private and marked messages", messages((3, 0, 0), (4, 1, -1)), None),
    ("SSH host keys and logs owner-only", both(host_keys, logs), None),
]


@pytest.mark.parametrize("case, change, path", SOUND, ids=[c[0] for c in SOUND])
def test_a_sound_site_gives_no_finding(site, case, change, path):
    change(site)
    status, named, out = run_check(site, path() if path else None)
    assert (status, named, out) == (0, set(), "")


def test_a_site_after_real_calls_gives_no_finding(site):
    """The board's own writing (a registration, its index entry, the
    good-bye's counters) agrees with the check."""
    with Board(site, env={"PATH": board_path()}) as board:
        caller = board.dial()
        d.sign_on(caller)
        d.register(caller, "ANNA ADMIN", "boss")
        d.to_main_menu(caller)
        d.log_off(caller)
        board.wait_runs(2)
    assert (site / "KORVOUSR.REF").read_bytes() == b"ANNA ADMIN\r\n 1 \r\n"
    (site / "bbs.stderr").unlink()
    status, named, out = run_check(site)
    assert (status, named, out) == (0, set(), "")


def test_a_file_it_cannot_read_ends_the_check_with_status_2(site):
    (site / "KORVOCFG.DAT").unlink()
    (site / "KORVOCFG.DAT").mkdir()
    result = subprocess.run([str(BUILD / "bbscheck")], cwd=site, env={"PATH": board_path()},
                            capture_output=True, timeout=60)
    assert result.returncode == 2
    assert b"KORVOCFG.DAT" in result.stderr
