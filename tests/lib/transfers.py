"""The caller's side of a file transfer: an lrzsz program joined to a
scripted telnet caller, so that a test (or a benchmark) moves real files
through the board.

    caller.expect("Begin File Download NOW on YOUR end:")
    code = run_on_call(caller, ["rz", "-y"], cwd=downloads)

Everything the board sends after the caller's mark goes to the program's
standard input; the program's output goes to the board with 0xFF doubled,
as telnet wants. What arrives is also kept in the caller's transcript, so
the dialogue goes on with caller.expect() afterwards.
"""

import os
import select
import subprocess
import time

from lib.board import DO, DONT, IAC, SB, SE, WILL, WONT, Timeout

CHUNK = 65536


def decode_telnet(caller, chunk):
    """Adds the data bytes of `chunk` to the caller's transcript, answering
    negotiation as Caller does; returns the data bytes. Data between
    commands is copied whole, so that megabytes decode quickly."""
    buf = caller.pending + chunk
    out = bytearray()
    i = 0
    while i < len(buf):
        at = buf.find(IAC, i)
        if at < 0:
            out += buf[i:]
            i = len(buf)
            break
        out += buf[i:at]
        if at + 1 >= len(buf):
            i = at
            break
        command = buf[at + 1]
        if command == IAC:
            out.append(IAC)
            i = at + 2
        elif command in (WILL, WONT, DO, DONT):
            if at + 2 >= len(buf):
                i = at
                break
            caller._answer(command, buf[at + 2])
            i = at + 3
        elif command == SB:
            end = buf.find(bytes([IAC, SE]), at)
            if end < 0:
                i = at
                break
            i = end + 2
        else:
            i = at + 2
    caller.pending = bytearray(buf[i:])
    caller.data += out
    return bytes(out)


def run_on_call(caller, argv, cwd, timeout=60):
    """Runs `argv` (an lrzsz program) with the call as its line until it
    ends; returns its exit status. The bytes already received after the
    caller's mark are its first input. os.write to the program's pipe may
    block while it works; it reads all the time, so the wait is short."""
    program = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    stdin, stdout = program.stdin.fileno(), program.stdout.fileno()
    waiting = bytes(caller.data[caller.mark:])
    sock = caller.sock
    sock.setblocking(True)
    deadline = time.time() + timeout
    program_out_open = True
    try:
        while program.poll() is None or program_out_open:
            if time.time() > deadline:
                program.kill()
                raise Timeout(f"{argv[0]} did not finish" + caller.transcript())
            try:
                while waiting:
                    waiting = waiting[os.write(stdin, waiting):]
            except BrokenPipeError:
                waiting = b""
            readers = [sock] + ([stdout] if program_out_open else [])
            readable, _, _ = select.select(readers, [], [], 0.2)
            if stdout in readable:
                data = os.read(stdout, CHUNK)
                if data:
                    sock.sendall(data.replace(b"\xff", b"\xff\xff"))
                else:
                    program_out_open = False
            if sock in readable and program.poll() is None:
                chunk = sock.recv(CHUNK)
                if not chunk:
                    caller.eof = True
                    program.kill()
                    break
                waiting = decode_telnet(caller, chunk)
    finally:
        try:
            program.stdin.close()
        except BrokenPipeError:
            pass
        program.stdout.close()
        sock.settimeout(0.05)
    # The mark stays: the board's next lines may have come in with the
    # program's last bytes, and expect() finds them after the transfer.
    return program.wait()
