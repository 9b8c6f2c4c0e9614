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
