"""The outside programs the tests drive. scripts/install-packages installs
every one, so a missing program fails the test that needs it with the
package to install, rather than letting it pass untried."""

import shutil
from pathlib import Path

import pytest


def need(program, package):
    """The path of `program`, or a failure that names its Debian package."""
    path = shutil.which(program)
    if path is None:
        pytest.fail(f"{program} is not installed: apt-get install {package} "
                    "(scripts/install-packages installs it)", pytrace=False)
    return Path(path)


def web_line_built():
    """Whether the bbs under test has the web line (a build may leave it
    out with -DKORVO_WEB=OFF)."""
    from lib.site import BUILD
    cache = BUILD / "CMakeCache.txt"
    return not (cache.is_file() and "KORVO_WEB:BOOL=OFF" in cache.read_text())


# For the tests of the web line: skipped, and saying why, on a build without it.
needs_web_line = pytest.mark.skipif(not web_line_built(),
                                    reason="this bbs is built without the web line (-DKORVO_WEB=OFF)")
