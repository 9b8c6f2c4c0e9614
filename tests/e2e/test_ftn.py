"""The board as node A of an FTN network, through real programs: two binkd
instances on loopback ports of their own, and as node B (the board's
uplink) crashmail with its own *.msg base. The rules of the toss and the
scan (dupes, bad packets, parts, the side file, a full base) are tested
in-process (bbs/network/*_test.cpp); here the mail goes both ways."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from lib import dialogues as d
from lib.board import Board, free_port
from lib.messages import read_header
from lib.site import BUILD, make_site, set_config_line
from lib.users import add_user

A, B = "21:1/100", "21:1/2"
CHOICE = "Enter Your Choice => "
SELECT = "Select (G)lobal/(S)elective Search, <CR>=Quit => "

for tool in ("binkd", "crashmail", "crashwrite"):
    if shutil.which(tool) is None and not Path("/usr/sbin", tool).exists():
        pytest.fail(f"{tool} is not installed (scripts/install-packages brings it)", pytrace=False)


def program(name):
    return shutil.which(name) or str(Path("/usr/sbin", name))


def wait_for(condition, what, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


class Network:
    """Node B's crashmail and binkd, and node A's binkd beside the board."""

    def __init__(self, root):
        self.root = root
        # crashmail keeps only the first bytes of a long path: node B lives
        # in a short one of its own.
        self.b_root = Path(tempfile.mkdtemp(prefix="ftnb"))
        self.a, self.b = root / "a", self.b_root / "b"
        for node in (self.a, self.b):
            for sub in ("inbound/insecure", "outbound", "temp-in"):
                (node / sub).mkdir(parents=True)
        for sub in ("tmp", "pktdir", "msg/NETMAIL", "msg/BAD", "msg/FSX_GEN", "write"):
            (self.b / sub).mkdir(parents=True)
        self.port_a, self.port_b = free_port(), free_port()
        self.binkd_conf(self.a, A, self.port_a, self.port_b, B)
        self.binkd_conf(self.b, B, self.port_b, self.port_a, A)
        b = self.b
        (b / "crashmail.prefs").write_text(f'''SYSOP "Bee Sysop"
LOGFILE "{b}/crashmail.log"
LOGLEVEL 6
DUPEFILE "{b}/dupes" 200
DUPEMODE BAD
DEFAULTZONE 21
INBOUND "{b}/inbound"
OUTBOUND "{b}/outbound"
TEMPDIR "{b}/tmp"
CREATEPKTDIR "{b}/pktdir"
PACKETDIR "{b}/outbound"
STATSFILE "{b}/crashmail.stats"
AKA {B}.0
DOMAIN "fsxnet"
NODE {A}.0 "" "SECRET"
ROUTE "{A}.*" "{A}.0" {B}.0
NETMAIL "NETMAIL" {B}.0 MSG "{b}/msg/NETMAIL"
AREA "BAD" {B}.0 MSG "{b}/msg/BAD"
AREA "FSX_GEN" {B}.0 MSG "{b}/msg/FSX_GEN"
EXPORT {A}.0
''')
        self.server = subprocess.Popen([program("binkd"), "-s", str(self.a / "binkd.conf")],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @staticmethod
    def binkd_conf(node, address, iport, oport, peer):
        (node / "binkd.conf").write_text(f'''domain fsxnet {node}/outbound 21
address {address}@fsxnet
sysname "Node {node.name}"
location "Test"
sysop "Sysop {node.name}"
nodeinfo 9600,TCP,BINKP
iport {iport}
oport {oport}
bindaddr 127.0.0.1
inbound {node}/inbound
inbound-nonsecure {node}/inbound/insecure
temp-inbound {node}/temp-in
log {node}/binkd.log
loglevel 6
pid-file {node}/binkd.pid
call-delay 1
rescan-delay 1
try 1
hold 0
node {peer}@fsxnet 127.0.0.1:{oport} SECRET
''')

    def close(self):
        self.server.send_signal(signal.SIGTERM)
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
        shutil.rmtree(self.b_root, ignore_errors=True)

    def poll(self):
        """B calls A once: sends what B holds for A, takes what A holds for B."""
        wait_for(lambda: (self.a / "binkd.pid").exists(), "binkd of node A to listen")
        result = subprocess.run([program("binkd"), "-p", "-P", f"{A}@fsxnet", str(self.b / "binkd.conf")],
                                capture_output=True, timeout=60)
        assert result.returncode == 0, result.stderr.decode(errors="replace")

    def crashmail(self, *args):
        result = subprocess.run(["crashmail", "SETTINGS", str(self.b / "crashmail.prefs"), *args],
                                capture_output=True, timeout=60)
        assert result.returncode == 0, result.stdout.decode(errors="replace")

    def write(self, text, *args):
        """A message written on B and exported to A (crashwrite, then
        crashmail's own toss and scan of it)."""
        body = self.b / "body.txt"
        body.write_bytes(text)
        subprocess.run(["crashwrite", "DIR", str(self.b / "write"), "FROMNAME", "Bee Sysop", "FROMADDR", B,
                        "TEXT", str(body), *args], check=True, capture_output=True, timeout=60)
        self.crashmail("TOSSDIR", str(self.b / "write"), "NOSECURITY")

    def messages(self, area):
        """The texts of B's stored messages of an area (*.msg: a 190-byte
        header, then the text)."""
        folder = self.b / "msg" / area
        return [path.read_bytes()[190:] for path in sorted(folder.glob("*.msg"), key=lambda p: int(p.stem))
                if path.stem != "1" or path.stat().st_size > 190]


@pytest.fixture
def network(tmp_path):
    net = Network(tmp_path)
    yield net
    net.close()


def ftn_site(tmp_path, network, max_lines=20):
    site = make_site(tmp_path / "site", conferences=(("General", 10), ("fsxNet General", 10)),
                     max_lines=max_lines, max_msgs=60)
    add_user(site, 1, "SYSOP", "pw", 6000)
    add_user(site, 2, "JANE CALLER", "pw", 20)
    (site / "FTN.CFG").write_text(f"""address = {A}
uplink = {B}
password = SECRET
inbound = {network.a}/inbound
outbound = {network.a}/outbound
origin = Korvo Test Board
area = FSX_GEN 2
""")
    os.chmod(site / "FTN.CFG", 0o600)
    return site


def post(caller, subject, conference, text, to=""):
    caller.answer("<CR> to Exit to Main => ", subject)
    caller.answer("(CR=ALL)] => ", to)
    caller.answer("(0=Private)]=> ", conference)
    caller.answer("1>", text)
    caller.answer("2>", "")
    caller.answer("M=Menu ]=> ", "s", line=False)
    caller.expect("Message saved")


def reply_here(caller, conference, text):
    """The reader's reply to the message just shown."""
    caller.key("r")
    caller.answer("(0=Private)]=> ", conference)
    caller.answer("1>", text)
    caller.answer("2>", "")
    caller.answer("M=Menu ]=> ", "s", line=False)
    caller.expect("Message saved")


def sent_flo(network):
    return network.a / "outbound" / "00010002.flo"


def test_echomail_and_netmail_go_both_ways_through_binkd(tmp_path, network):
    site = ftn_site(tmp_path, network)
    with Board(site) as board:
        # Refused while the board holds the site.
        refused = subprocess.run([str(BUILD / "bbs"), "--toss"], cwd=site, capture_output=True, timeout=30)
        assert refused.returncode == 3 and b"tosses by itself" in refused.stderr

        caller = d.dial_and_log_on(board, "jane caller")
        caller.key("e")
        post(caller, "Hello network", "2", "Greetings from node A.")
        post(caller, "Only here", "1", "A local message.")
        caller.answer("<CR> to Exit to Main => ", "")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)
        # After the call's restart the board scans what it wrote.
        wait_for(sent_flo(network).exists, "the scan's .flo for the uplink")
        network.poll()
        wait_for(lambda: list((network.b / "inbound").glob("*.pkt")), "the packet at node B")
        network.crashmail("TOSS")
        [echo] = network.messages("FSX_GEN")
        assert b"Greetings from node A." in echo
        assert b"\x01MSGID: 21:1/100 " in echo
        assert b" * Origin: Korvo Test Board (21:1/100)" in echo
        assert b"\x01PATH: 1/100" in echo
        assert b"A local message" not in echo

        # Written on B: an echomail and a netmail to Jane, with UTF-8 text.
        network.write("Hello from B, caf\u00e9 na\u00efve.\n".encode(), "AREA", "FSX_GEN",
                      "TONAME", "All", "SUBJECT", "From node B", "ORIGIN", "Node B")
        network.write(b"\x01CHRS: UTF-8 4\nPrivate words for Jane: \xc2\xbd price.\n",
                      "TONAME", "Jane Caller", "TOADDR", A, "SUBJECT", "Netmail for Jane")
        network.poll()
        # The board tosses while it waits.
        wait_for(lambda: not list((network.a / "inbound").glob("*.pkt"))
                 and (site / "KORVOMID.DAT").exists(), "the board's toss")

        caller = d.dial_and_log_on(board, "jane caller", mail="n")
        caller.key("r")
        caller.answer(SELECT, "g", line=False)
        caller.answer("Begin Reading Mssg # (or <CR>/Exit) => ", "3")
        shown = caller.expect(CHOICE)
        assert "From       : Bee Sysop\r" in shown and "Subject    : From node B\r" in shown
        assert "Hello from B" in shown and "MSGID" not in shown and "SEEN-BY" not in shown
        reply_here(caller, "2", "Welcome, node B.")
        shown = caller.expect(CHOICE)
        assert "Subject    : Netmail for Jane\r" in shown and "To         : JANE CALLER\r" in shown
        reply_here(caller, "0", "Thanks for the netmail.")
        # The reader goes on to the next message (the first reply); a key
        # sent while it is shown would stop its display instead.
        caller.expect(CHOICE)
        caller.key("s")
        caller.expect(d.MENU_PROMPT)
        d.log_off(caller)

        wait_for(lambda: sent_flo(network).exists() and sent_flo(network).stat().st_size > 0,
                 "the scan of the replies")
        network.poll()
        wait_for(lambda: list((network.b / "inbound").glob("*.pkt")), "the replies at node B")
        network.crashmail("TOSS")

    texts = network.messages("FSX_GEN")
    b_msgid = next(line for line in texts[1].split(b"\r") if line.startswith(b"\x01MSGID:"))[8:]
    assert b_msgid.startswith(b"21:1/2")
    reply = texts[-1]
    assert b"Welcome, node B." in reply and b"\x01REPLY: " + b_msgid in reply
    netmail = [m for m in network.messages("NETMAIL") if b"Thanks for the netmail." in m]
    assert len(netmail) == 1 and b"\x01INTL 21:1/2 21:1/100" in netmail[0]
    # The UTF-8 netmail is stored in code page 437: 0xAB is the one-half.
    netmail_at = next(slot for slot in range(1, 61) if read_header(site, slot)["subject"].startswith(b"Netmail"))
    assert read_header(site, netmail_at)["to"].startswith(b"JANE CALLER")
    assert b"Private words for Jane: \xab price." in (site / "KORVOMSG.DAT").read_bytes()


def crashwrite_packet(folder, text, *args):
    """A packet from B for A as crashwrite writes it."""
    folder.mkdir(parents=True, exist_ok=True)
    before = set(folder.glob("*.pkt"))
    body = folder / "body.txt"
    body.write_bytes(text)
    subprocess.run(["crashwrite", "DIR", str(folder), "PKTFROMADDR", B, "PKTTOADDR", A, "FROMNAME", "Bee Sysop",
                    "FROMADDR", B, "TEXT", str(body), *args], check=True, capture_output=True, timeout=60)
    body.unlink()
    [packet] = set(folder.glob("*.pkt")) - before
    data = packet.read_bytes()
    packet.unlink()
    return data


def toss(site):
    result = subprocess.run([str(BUILD / "bbs"), "--toss"], cwd=site, capture_output=True, timeout=60)
    return result.returncode, result.stderr.decode("cp437")


def test_the_toss_drops_dupes_refuses_bad_packets_whole_and_splits_long_texts(tmp_path, network):
    site = ftn_site(tmp_path, network, max_lines=100)
    set_config_line(site, 11, b" 32765 ")      # the serials pass 32,767 during the toss
    inbound = network.a / "inbound"
    made = tmp_path / "made"
    echo = ("AREA", "FSX_GEN", "TONAME", "All", "PASSWORD", "SECRET")
    long_text = "".join(f"Line {n} of the long one.\n" for n in range(1, 251)).encode()
    good = crashwrite_packet(made, b"First words.\n", *echo, "SUBJECT", "Echo one")
    # crashwrite's MSGID is the second it ran: the others go without one
    # and are known by what they say.
    long = crashwrite_packet(made, long_text, *echo, "SUBJECT", "The long one", "NOMSGID")
    wrong = crashwrite_packet(made, b"Never seen.\n", "AREA", "FSX_GEN", "TONAME", "All", "PASSWORD", "WRONG",
                              "SUBJECT", "Wrong password", "NOMSGID")
    (inbound / "00000001.pkt").write_bytes(good)
    (inbound / "00000002.pkt").write_bytes(good)       # the same message again
    (inbound / "00000003.pkt").write_bytes(long)
    (inbound / "00000004.pkt").write_bytes(wrong)
    (inbound / "00000005.pkt").write_bytes(long[:len(long) // 2])
    status, said = toss(site)
    assert status == 1
    assert "00000004.pkt moved to bad/: wrong password from 21:1/2" in said
    assert "00000005.pkt moved to bad/: damaged" in said
    assert "1 dupes dropped" in said
    assert sorted(p.name for p in (network.a / "bad").iterdir()) == ["00000004.pkt", "00000005.pkt"]
    assert list(inbound.glob("*.pkt")) == []

    headers = [read_header(site, slot) for slot in range(1, 61)]
    stored = [h for h in headers if h["serial"] != 0]
    subjects = [h["subject"].rstrip() for h in stored]
    assert subjects == [b"Echo one", b"The long one (1/3)", b"The long one (2/3)", b"The long one (3/3)"]
    assert b"Never seen" not in (site / "KORVOMSG.DAT").read_bytes()
    text = (site / "KORVOMSG.DAT").read_bytes()
    assert all(f"Line {n} of the long one.".encode() in text for n in range(1, 251))
    # Past 32,767 the serials started again; the side file followed them.
    assert [h["serial"] for h in stored] == [1, 2, 3, 4]
    links = (site / "KORVONET.DAT").read_bytes()
    linked = {int.from_bytes(links[at:at + 4], "little") for at in range(16, len(links), 160)}
    assert linked == {h["serial"] for h in stored}

    # Sent again after the renumbering, the same messages are still dupes.
    (inbound / "00000006.pkt").write_bytes(long)
    status, said = toss(site)
    assert status == 0 and "0 messages stored, 1 dupes dropped" in said
