"""Messages put straight into a site's KORVOMSG.HDR and KORVOMSG.DAT, so a
test can read, scan and count them without leaving them through the editor.

    put_messages(site, [Message("ANN", "BOB", 0, "Private note", ["Hi Bob"])],
                 max_lines=20)

puts the messages into slots 1, 2, ... with serials 1, 2, ... (unless given)
and text blocks 0, 1, ..., and sets the message counter (KORVOCFG.DAT line
11) one above the highest serial.
"""

import struct
from dataclasses import dataclass, field
from pathlib import Path

from lib.site import set_config_line

HEADER = 114
TEXT = 80
PRIVATE = 0
MARKED = -1


@dataclass
class Message:
    sender: str
    to: str
    conference: int
    subject: str
    lines: list = field(default_factory=lambda: ["A line of text."])
    serial: int = None
    date: str = "10-28-1990"
    time: str = "12:34:56"


def text(value, width):
    return value.encode("cp437")[:width].ljust(width, b" ")


def header_bytes(sender, to, conference, subject, serial, block,
                 date="10-28-1990", time="12:34:56"):
    """The 114 bytes of one header record."""
    return (text(sender, 30) + text(to, 30) + text(date, 10) + text(time, 8)
            + struct.pack("<h", conference) + text(subject, 30)
            + struct.pack("<hh", serial, block))


def text_record(line):
    """One 80-byte text record: the line, CR, spaces."""
    return (line.encode("cp437") + b"\r").ljust(TEXT, b" ")


def put_messages(site, messages, max_lines, first_serial=1):
    """Writes the messages into slots 1.. and blocks 0.., and sets NEXTMSG.
    Returns the serials given."""
    site = Path(site)
    serials = []
    with open(site / "KORVOMSG.HDR", "r+b") as headers, \
            open(site / "KORVOMSG.DAT", "r+b") as lines:
        for slot, message in enumerate(messages, start=1):
            serial = message.serial if message.serial is not None else first_serial + slot - 1
            serials.append(serial)
            block = slot - 1
            headers.seek((slot - 1) * HEADER)
            headers.write(header_bytes(message.sender, message.to, message.conference,
                                       message.subject, serial, block,
                                       message.date, message.time))
            for number, line in enumerate(message.lines, start=1):
                lines.seek((block * max_lines + number - 1) * TEXT)
                lines.write(text_record(line))
    set_config_line(site, 11, f" {max(serials, default=0) + 1} ".encode())
    return serials


def read_header(site, slot):
    """The fields of one header: texts at full width as bytes, numbers as ints."""
    data = (Path(site) / "KORVOMSG.HDR").read_bytes()[(slot - 1) * HEADER:slot * HEADER]
    data = data.ljust(HEADER, b"\0")
    conference, = struct.unpack_from("<h", data, 78)
    serial, block = struct.unpack_from("<hh", data, 110)
    return {"from": data[0:30], "to": data[30:60], "date": data[60:70], "time": data[70:78],
            "conference": conference, "subject": data[80:110], "serial": serial, "block": block}


def with_conference(header_file, slot, conference):
    """The bytes of a header file with one slot's conference field changed:
    what the file must hold after that one change and no other."""
    data = bytearray(header_file)
    at = (slot - 1) * HEADER + 78
    data[at:at + 2] = struct.pack("<h", conference)
    return bytes(data)
