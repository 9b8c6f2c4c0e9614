"""Users put straight into a site's KORVOUSR.HDR and KORVOUSR.REF, so a test
can log on without registering through the dialogue first."""

import os
import struct
from pathlib import Path

RECORD = 76


def user_record(name, password, level, phone="123-456-7890", ref=1,
                date="01-01-2026", time="12:00:00", waiting=0):
    """The 76 bytes of one user record."""
    def text(value, width):
        return value.encode("cp437")[:width].ljust(width, b" ")
    return (text(password.upper(), 10) + text(name.upper(), 30) + text(phone, 12)
            + struct.pack("<h", ref) + text(date, 10) + text(time, 8)
            + struct.pack("<hh", level, waiting))


def add_user(site, record, name, password, level, **fields):
    """Writes the record at its place and appends the name to the index."""
    site = Path(site)
    with open(site / "KORVOUSR.HDR", "r+b") as users:
        users.seek((record - 1) * RECORD)
        users.write(user_record(name, password, level, **fields))
    # Owner-only, as the board creates the index.
    fd = os.open(site / "KORVOUSR.REF", os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600)
    with open(fd, "ab") as index:
        index.write(name.upper().encode("cp437") + b"\r\n" + f" {record} \r\n".encode())


def read_user(site, record):
    """The fields of one record: password, name, phone, ref, date, time,
    level, waiting (texts at full width)."""
    data = (Path(site) / "KORVOUSR.HDR").read_bytes()[(record - 1) * RECORD:record * RECORD]
    data = data.ljust(RECORD, b"\0")
    ref, = struct.unpack_from("<h", data, 52)
    level, waiting = struct.unpack_from("<hh", data, 72)
    return {"password": data[0:10], "name": data[10:40], "phone": data[40:52], "ref": ref,
            "date": data[54:64], "time": data[64:72], "level": level, "waiting": waiting}

