"""A board site made by the real bbssetup in a directory, from a set of answers.

make_site() is what most end-to-end tests want: a complete data directory
(the board's DATADIR) with an ANSI subdirectory, download and upload
directories, and every support file written by bbssetup itself.
setup_answers() gives the typed answers as text and run_setup() runs
bbssetup on any input, for tests of the setup dialogue.
"""

import os
import subprocess
from pathlib import Path

# The build tree: KORVO_BUILD (set by CTest), else build/ of this checkout.
BUILD = Path(os.environ.get("KORVO_BUILD", Path(__file__).resolve().parents[2] / "build"))
# The board's tools directory as the build lays it out: the built DSZ and
# the DOOR1 and DROPDOS scripts.
TOOLS = BUILD / "tools"
SUGGESTED_INIT = "ATH0M1V0&C1&D2S0=1S2=128"


class SetupFailed(RuntimeError):
    pass


def bbssetup_path():
    return BUILD / "bbssetup"


def item(value):
    """An answer that reads back as `value`: quoted when it holds a comma or
    starts with a blank (an answer cannot hold a double quote and a comma)."""
    value = str(value)
    if "," in value or value[:1] in (" ", '"'):
        if '"' in value:
            raise ValueError(f"cannot be typed as one answer: {value!r}")
        return f'"{value}"'
    return value


def modem_answers(com="COM1:", baud="2400", parity="N", data_bits="8",
                  stop_bits="1", init=None):
    """The five modem answers and the init string; None takes the suggestion."""
    init = SUGGESTED_INIT if init is None else init
    return [item(com), item(baud), item(parity), item(data_bits),
            item(stop_bits), item(init)]


def system_answers(directory, nconf, max_lines, max_msgs, max_users, new_sec,
                   max_time, dl_dir=None, ul_dir=None, data_dir=None,
                   ansi_dir=None):
    """The ten system answers, in the order bbssetup asks them."""
    directory = Path(directory).resolve()
    return [
        str(nconf), str(max_lines), str(max_msgs),
        item(dl_dir or directory / "FILES"),
        item(ul_dir or directory / "UPLOAD"),
        item(data_dir or directory),
        item(ansi_dir or directory / "ANSI"),
        str(new_sec), str(max_users), str(max_time),
    ]


def setup_answers(directory, conferences=(("General", 10),), max_lines=20,
                  max_msgs=50, max_users=50, new_sec=10, max_time=60,
                  com="COM1:", baud="2400", parity="N", data_bits="8",
                  stop_bits="1", init=None, dl_dir=None, ul_dir=None,
                  data_dir=None, ansi_dir=None):
    """Everything typed for a run that accepts every screen: the continue key,
    the modem answers, the system answers, then title and level of each
    conference."""
    lines = ["y"]
    lines += modem_answers(com, baud, parity, data_bits, stop_bits, init)
    lines.append("y")
    lines += system_answers(directory, len(conferences), max_lines=max_lines,
                            max_msgs=max_msgs, max_users=max_users,
                            new_sec=new_sec, max_time=max_time, dl_dir=dl_dir,
                            ul_dir=ul_dir, data_dir=data_dir, ansi_dir=ansi_dir)
    lines.append("y")
    for title, level in conferences:
        lines += [item(title), str(level)]
    return "".join(line + "\n" for line in lines)


def run_setup(directory, stdin_text, timeout=120):
    """Runs bbssetup in `directory` with `stdin_text` (str as code page 437,
    or bytes) as its keyboard. Returns the CompletedProcess, output as bytes."""
    if isinstance(stdin_text, str):
        stdin_text = stdin_text.encode("cp437")
    return subprocess.run([str(bbssetup_path())], cwd=directory,
                          input=stdin_text, capture_output=True,
                          timeout=timeout, check=False)


def make_site(directory, conferences=(("General", 10),), max_lines=20,
              max_msgs=50, max_users=50, new_sec=10, max_time=60,
              com="COM1:", baud="2400", parity="N", data_bits="8",
              stop_bits="1", init=None):
    """Creates `directory` (if needed) with its ANSI, FILES and UPLOAD
    subdirectories and runs bbssetup there with these answers. The site's
    DATADIR is the directory itself. Returns the directory as a Path."""
    directory = Path(directory).resolve()
    for sub in ("ANSI", "FILES", "UPLOAD"):
        (directory / sub).mkdir(parents=True, exist_ok=True)
    answers = setup_answers(directory, conferences=conferences,
                            max_lines=max_lines, max_msgs=max_msgs,
                            max_users=max_users, new_sec=new_sec,
                            max_time=max_time, com=com, baud=baud,
                            parity=parity, data_bits=data_bits,
                            stop_bits=stop_bits, init=init)
    result = run_setup(directory, answers)
    if result.returncode != 0:
        raise SetupFailed(
            f"bbssetup exited {result.returncode}\n"
            f"stdout: {result.stdout.decode('cp437')}\n"
            f"stderr: {result.stderr.decode('cp437')}")
    return directory


def config_lines(directory):
    """The lines of the site's KORVOCFG.DAT, without their CR LF."""
    data = (Path(directory) / "KORVOCFG.DAT").read_bytes()
    return data.split(b"\r\n")[:-1]


def set_config_line(directory, number, value):
    """Replaces line `number` (from 1) of KORVOCFG.DAT, e.g. the message
    counter (11) or the caller number (12), with the bytes `value`."""
    lines = config_lines(directory)
    lines[number - 1] = value
    (Path(directory) / "KORVOCFG.DAT").write_bytes(b"".join(l + b"\r\n" for l in lines))
