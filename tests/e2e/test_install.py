"""cmake --install into a temporary prefix: the tree it lays out, a site set
up and checked with the installed programs whose installed bbs answers a
call, and the systemd units, verified and with their socket handed to the
board the standard way."""

import os
import re
import shutil
import socket
import stat
import subprocess
import time
from pathlib import Path

import pytest

from lib.board import DEFAULT_TIMEOUT, SOURCE, Board, free_port
from lib.programs import need
from lib.site import BUILD, TOOLS, setup_answers
from lib.ssh_caller import ssh_dial

TOOLS_DIR = Path("lib/korvo-bbs/tools")
SITE_DIR = Path("share/korvo-bbs/site")
UNIT_DIR = Path("lib/systemd/system")
MAN_PAGES = ("bbs.8", "bbssetup.8", "bbscheck.8")


def install_tree(build, copy):
    """The build's install scripts and the files of the build they install,
    copied to `copy` with the build's path changed to the copy's: cmake
    --install writes beside its script (the service unit it makes, the
    install manifest), and the build under test stays untouched."""
    top = build / "cmake_install.cmake"
    assert str(build) in top.read_text(), f"{top} does not name its build {build}"
    scripts, files = [top], set()
    while scripts:
        script = scripts.pop()
        files.add(script)
        for name in re.findall(re.escape(str(build)) + r'/[^"\s;]+', script.read_text()):
            path = Path(name.rstrip("/"))
            if not path.exists() or path in files:
                continue
            if path.suffix == ".cmake":
                scripts.append(path)
            else:
                files.add(path)
    for path in files:
        target = copy / path.relative_to(build)
        target.parent.mkdir(parents=True, exist_ok=True)
        if path.suffix == ".cmake":
            target.write_text(path.read_text().replace(str(build), str(copy)))
        elif path.is_dir():
            shutil.copytree(path, target, symlinks=True, dirs_exist_ok=True)
        else:
            shutil.copy2(path, target)
    return copy


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    tree = install_tree(BUILD, tmp_path_factory.mktemp("install") / "build")
    prefix = tmp_path_factory.mktemp("prefix")
    result = subprocess.run(["cmake", "--install", str(tree), "--prefix", str(prefix)],
                            capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr
    return prefix


def tool_files():
    """The board's tools as the build lays them out, installed as programs."""
    return sorted(p.relative_to(TOOLS) for p in TOOLS.rglob("*")
                  if p.is_file() and p.suffix not in (".md", ".pyc") and "__pycache__" not in p.parts)


def files_below(root):
    return sorted(p.relative_to(root) for p in root.rglob("*") if p.is_file())


def executable(path):
    return path.is_file() and path.stat().st_mode & stat.S_IXOTH


def board_path(prefix):
    return os.pathsep.join([str(prefix / TOOLS_DIR), str(need("sz", "lrzsz").parent)])


def test_the_installed_tree(prefix):
    for program in ("bbs", "bbssetup", "bbscheck"):
        assert executable(prefix / "bin" / program), program

    assert tool_files(), "tools/ holds no program"
    assert files_below(prefix / TOOLS_DIR) == tool_files()
    for name in tool_files():
        installed = prefix / TOOLS_DIR / name
        assert executable(installed), name
        assert installed.read_bytes() == (TOOLS / name).read_bytes()

    for part in ("data", "ansi", "files"):
        source = SOURCE / "site" / part
        assert files_below(prefix / SITE_DIR / part) == files_below(source)
        for name in files_below(source):
            assert (prefix / SITE_DIR / part / name).read_bytes() == (source / name).read_bytes()

    for page in MAN_PAGES:
        assert (prefix / "share/man/man8" / page).read_bytes() == (SOURCE / "man" / page).read_bytes()

    service = (prefix / UNIT_DIR / "korvo-bbs.service").read_text()
    assert f"ExecStart={prefix}/bin/bbs\n" in service
    assert f"Environment=PATH={prefix / TOOLS_DIR}:" in service
    assert "@" not in service
    assert (prefix / UNIT_DIR / "korvo-bbs.socket").read_bytes() == \
        (SOURCE / "systemd" / "korvo-bbs.socket").read_bytes()


@pytest.mark.parametrize("page", MAN_PAGES)
def test_the_manual_pages_format_without_warnings(prefix, page):
    result = subprocess.run([need("groff", "groff-base"), "-man", "-ww", "-z", "-Tutf8",
                             str(prefix / "share/man/man8" / page)],
                            capture_output=True, text=True, timeout=30)
    assert (result.returncode, result.stderr) == (0, "")


def installed_site(prefix, directory):
    """A site set up by the installed bbssetup, with the installed sample screens."""
    site = directory.resolve()
    for sub in ("ANSI", "FILES", "UPLOAD"):
        (site / sub).mkdir(parents=True)
    result = subprocess.run([str(prefix / "bin" / "bbssetup")], cwd=site,
                            input=setup_answers(site).encode("cp437"),
                            capture_output=True, timeout=60)
    assert result.returncode == 0, result.stderr
    for part, into in (("data", site), ("ansi", site / "ANSI")):
        for name in (prefix / SITE_DIR / part).iterdir():
            shutil.copy(name, into / name.name)
    return site


def test_a_site_set_up_from_the_installed_tree_answers_a_call(prefix, tmp_path):
    site = installed_site(prefix, tmp_path / "site")
    check = subprocess.run([str(prefix / "bin" / "bbscheck")], cwd=site,
                           env={"PATH": board_path(prefix)}, capture_output=True, text=True,
                           timeout=60)
    assert (check.returncode, check.stdout) == (0, "")

    with Board(site, program=prefix / "bin" / "bbs", env={"PATH": board_path(prefix)}) as board:
        caller = board.dial()
        caller.expect("Use ANSI Color ? ")


def units(prefix):
    return [str(prefix / UNIT_DIR / name) for name in ("korvo-bbs.socket", "korvo-bbs.service")]


def test_the_units_pass_systemd_analyze_verify(prefix):
    analyze = need("systemd-analyze", "systemd")
    # Their Documentation= pages are looked up with man, among the installed ones.
    looked_up = [] if shutil.which("man") else ["--man=no"]
    result = subprocess.run([analyze, "verify", *looked_up, *units(prefix)],
                            env=dict(os.environ, MANPATH=str(prefix / "share/man")),
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stdout + result.stderr
    ours = [line for line in (result.stdout + result.stderr).splitlines() if "korvo-bbs" in line]
    assert ours == []


def unit_setting(path, key):
    for line in Path(path).read_text().splitlines():
        if line.startswith(key + "="):
            return line.split("=", 1)[1]
    raise AssertionError(f"{key}= not in {path}")


def wait_listening(port, timeout=20):
    """Waits until something listens on the loopback TCP port, without
    connecting to it (a connection would be a call)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        for line in Path("/proc/net/tcp").read_text().splitlines()[1:]:
            local, state = line.split()[1], line.split()[3]
            if int(local.split(":")[1], 16) == port and state == "0A":
                return
        time.sleep(0.05)
    raise AssertionError(f"nothing listens on port {port}")


def test_the_service_leaves_only_a_setting_that_can_never_work_down(prefix, tmp_path):
    """The installed board's end on a line it cannot open or a site it
    cannot have, against the unit's Restart=on-failure and
    RestartPreventExitStatus=: a port held by another program and a site
    another board holds are tried again, a malformed line setting is not."""
    site = installed_site(prefix, tmp_path / "site")
    service = units(prefix)[1]
    assert unit_setting(service, "Restart") == "on-failure"
    left_down = unit_setting(service, "RestartPreventExitStatus").split()
    with socket.socket() as holder:
        holder.bind(("127.0.0.1", 0))
        holder.listen()
        held = f"telnet:127.0.0.1:{holder.getsockname()[1]}"
        for line, restarted in ((held, True), ("telnet:127.0.0.1", False), ("tenlet:127.0.0.1:2323", False)):
            board = Board(site, program=prefix / "bin" / "bbs", com_value=line)
            board.start(wait=False)
            status = board.wait_exit(5)
            assert status != 0, line
            assert (str(status) not in left_down) == restarted, (line, status, left_down)
    with Board(site, program=prefix / "bin" / "bbs"):
        second = Board(site, program=prefix / "bin" / "bbs")
        second.start(wait=False)
        status = second.wait_exit(5)
        assert status != 0 and str(status) not in left_down, (status, left_down)


@pytest.mark.parametrize("kind", ["telnet", "ssh"])
def test_the_socket_passed_as_the_socket_unit_passes_it_serves_the_calls(prefix, tmp_path, kind):
    """As korvo-bbs.socket does: the port is listened on before the board
    runs and handed to it under the socket unit's name. The board answers
    on it, as the line KORVO_COM1 names (telnet or SSH) although that names
    another port, and hands it on across its restart. The connection that
    starts the board is its first call, answered without a BUSY."""
    site = installed_site(prefix, tmp_path / "site")
    port = free_port()
    service = units(prefix)[1]
    environment = {"PATH": board_path(prefix), "KORVO_POLL_MS": "4",
                   "KORVO_COM1": f"{kind}:127.0.0.1:{free_port()}"}
    command = [need("systemd-socket-activate", "systemd"), "--listen", f"127.0.0.1:{port}",
               "--fdname=korvo-bbs.socket"]
    command += [f"--setenv={key}={value}" for key, value in environment.items()]
    command.append(unit_setting(service, "ExecStart"))

    board = Board(site, port=port)
    board.process = subprocess.Popen(command, cwd=site, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL,
                                     stderr=open(board.stderr_path, "ab"),
                                     start_new_session=True)
    with board:
        wait_listening(port)
        for run in (1, 2):
            # The first call starts the board and is dialled once only; an
            # SSH caller knows the board again by its key on the second.
            once = 0 if run == 1 else DEFAULT_TIMEOUT
            caller = (ssh_dial(board, tmp_path / "known_hosts", strict="yes" if run == 2 else "accept-new",
                               timeout=once)
                      if kind == "ssh" else board.dial(timeout=once, source="127.0.0.2"))
            caller.expect("Use ANSI Color ? ")
            caller.close()              # carrier lost: the board starts afresh
            board.wait_runs(run + 1)
