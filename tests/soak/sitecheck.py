"""Reads a site's files byte by byte and tells what is wrong with them.

    state = read_site(site)
    problems = whole_file_problems(state) + message_base_problems(state)

Every reader here is independent of the board's own code, so a fault in
the board's readers or writers cannot hide itself.
"""

import struct
from dataclasses import dataclass, field
from pathlib import Path

HEADER = 114
TEXT = 80
USER = 76
FREE_RECORD = b"\xff" * TEXT
CONFIG_LINES = 12
MODEM_LINES = 8


def split_lines(data):
    """The CR LF lines of a text file and whether its last line is whole."""
    lines = data.split(b"\r\n")
    whole = lines[-1] == b""
    return lines[:-1] if whole else lines, whole


def number(line):
    """A number line (" 5 ", "-1 "); None when it is no number."""
    try:
        return float(line.strip())
    except ValueError:
        return None


@dataclass
class Header:
    slot: int
    sender: bytes
    to: bytes
    conference: int
    subject: bytes
    serial: int
    block: int


@dataclass
class Site:
    path: Path
    config: list
    config_whole: bool
    headers: list = field(default_factory=list)
    text: bytes = b""
    users: bytes = b""

    @property
    def nconf(self):
        return int(number(self.config[0]))

    @property
    def max_lines(self):
        return int(number(self.config[1]))

    @property
    def max_msgs(self):
        return int(number(self.config[2]))

    @property
    def max_users(self):
        return int(number(self.config[4]))

    @property
    def next_msg(self):
        return int(number(self.config[10]))

    @property
    def caller_number(self):
        return int(number(self.config[11]))

    def block(self, block):
        start = block * self.max_lines * TEXT
        data = self.text[start:start + self.max_lines * TEXT]
        return [data[i:i + TEXT] for i in range(0, len(data), TEXT)]

    def block_is_free(self, block):
        return self.block(block)[:1] in ([], [FREE_RECORD])

    def message_lines(self, block):
        """The lines a reader shows: every record but the free ones, each
        up to its CR. None when a record is no whole text record."""
        lines = []
        for record in self.block(block):
            if record[:1] == b"\xff":
                continue
            end = record.find(b"\r")
            if end < 0 or record[end + 1:].strip(b" "):
                return None
            lines.append(record[:end].decode("cp437"))
        return lines

    def used_headers(self):
        return [h for h in self.headers if h.serial != 0]

    def user_records(self):
        """(record number, name, level) of every record whose level is not 0."""
        found = []
        for at in range(0, len(self.users) - USER + 1, USER):
            record = self.users[at:at + USER]
            level, = struct.unpack_from("<h", record, 72)
            if level != 0:
                found.append((at // USER + 1, record[10:40].rstrip(b" ").decode("cp437"), level))
        return found

    def name_index(self):
        """(name, record) entries, and whether the file is made of whole entries."""
        lines, whole = split_lines(self.read("KORVOUSR.REF"))
        entries = []
        for i in range(0, len(lines) - 1, 2):
            entries.append((lines[i].decode("cp437"), number(lines[i + 1])))
        return entries, whole and len(lines) % 2 == 0 and all(r is not None for _, r in entries)

    def callers(self):
        lines, whole = split_lines(self.read("KORVOLOG.DAT"))
        return [lines[i:i + 3] for i in range(0, len(lines) - 2, 3)], whole and len(lines) % 3 == 0

    def read(self, name):
        path = self.path / name
        return path.read_bytes() if path.exists() else b""


def read_site(path):
    path = Path(path)
    config, whole = split_lines((path / "KORVOCFG.DAT").read_bytes())
    site = Site(path, config, whole)
    if len(config) < CONFIG_LINES or not whole:
        return site
    data = (path / "KORVOMSG.HDR").read_bytes()
    for slot in range(1, site.max_msgs + 1):
        raw = data[(slot - 1) * HEADER:slot * HEADER].ljust(HEADER, b"\0")
        conference, = struct.unpack_from("<h", raw, 78)
        serial, block = struct.unpack_from("<hh", raw, 110)
        site.headers.append(Header(slot, raw[0:30], raw[30:60], conference, raw[80:110],
                                   serial, block))
    site.text = (path / "KORVOMSG.DAT").read_bytes()
    site.users = (path / "KORVOUSR.HDR").read_bytes()
    return site


def whole_file_problems(site):
    """The files rewritten whole must never be found cut short."""
    problems = []
    numeric = [1, 2, 3, 4, 5, 6, 11, 12]
    if not site.config_whole or len(site.config) != CONFIG_LINES or any(
            number(site.config[n - 1]) is None for n in numeric):
        problems.append(f"KORVOCFG.DAT is not twelve whole lines: {site.config!r}")
        return problems
    modem, whole = split_lines(site.read("KORVOMOD.CFG"))
    if not whole or len(modem) != MODEM_LINES:
        problems.append(f"KORVOMOD.CFG is not {MODEM_LINES} whole lines")
    conferences, whole = split_lines(site.read("KORVOCON.DAT"))
    if not whole or len(conferences) != 2 * site.nconf or any(
            number(conferences[i]) is None for i in range(1, len(conferences), 2)):
        problems.append(f"KORVOCON.DAT does not hold {site.nconf} whole conferences")
    bulletins, whole = split_lines(site.read("KORVOBUL.DAT"))
    if not whole or len(bulletins) % 4 != 0:
        problems.append("KORVOBUL.DAT is not made of whole four-line bulletins")
    _, whole = site.name_index()
    if not whole:
        problems.append("KORVOUSR.REF is not made of whole entries")
    if len(site.users) % USER != 0:
        problems.append("KORVOUSR.HDR is not made of whole records")
    return problems


def message_base_problems(site, compact=True):
    """What a reader must never meet: repeated serials or blocks, a header
    naming a free block or a damaged one, NEXTMSG not above every serial,
    and (with `compact`) an unused slot before a used one."""
    problems = []
    serials, blocks = {}, {}
    highest = 0
    seen_unused = None
    for header in site.headers:
        if header.serial == 0:
            seen_unused = seen_unused or header.slot
            continue
        if compact and seen_unused:
            problems.append(f"slot {header.slot} is used after the unused slot {seen_unused}")
        if header.serial in serials:
            problems.append(f"slots {serials[header.serial]} and {header.slot} share the serial "
                            f"{header.serial}")
        serials.setdefault(header.serial, header.slot)
        if header.block in blocks:
            problems.append(f"slots {blocks[header.block]} and {header.slot} share the block "
                            f"{header.block}")
        blocks.setdefault(header.block, header.slot)
        if not 0 <= header.block < site.max_msgs:
            problems.append(f"slot {header.slot} names the block {header.block}, out of range")
        elif site.block_is_free(header.block):
            problems.append(f"slot {header.slot} names the free block {header.block}")
        elif site.message_lines(header.block) is None:
            problems.append(f"slot {header.slot}: block {header.block} holds a damaged record")
        highest = max(highest, header.serial)
    if site.next_msg <= highest:
        problems.append(f"NEXTMSG {site.next_msg} is not above the serial {highest}")
    return problems


def orphan_blocks(site):
    """Blocks holding text that no used header names."""
    named = {h.block for h in site.used_headers()}
    return [b for b in range(site.max_msgs) if b not in named and not site.block_is_free(b)]


def index_problems(site):
    """The name index and the user file must agree both ways."""
    problems = []
    entries, _ = site.name_index()
    records = {record: name for record, name, _ in site.user_records()}
    indexed = {}
    for name, record in entries:
        if record is None or int(record) not in records:
            problems.append(f"the index entry {name!r} points at the free record {record}")
        elif records[int(record)] != name:
            problems.append(f"the index entry {name!r} points at the record of {records[int(record)]!r}")
        if name in indexed:
            problems.append(f"the name {name!r} is in the index twice")
        indexed[name] = record
    for record, name in records.items():
        if name not in indexed:
            problems.append(f"record {record} ({name!r}) is used but not in the index")
    return problems


def messages(site):
    """subject -> (sender, to, conference, lines) of every used header."""
    found = {}
    for header in site.used_headers():
        subject = header.subject.rstrip(b" ").decode("cp437")
        found[subject] = (header.sender.rstrip(b" ").decode("cp437"),
                          header.to.rstrip(b" ").decode("cp437"), header.conference,
                          site.message_lines(header.block))
    return found
