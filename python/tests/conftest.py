"""Shared fixtures: the tessilo-cli program the module is compared with."""
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def cli():
    """Runs tessilo-cli with the given arguments; its completed process."""
    program = os.environ.get("TESSILO_CLI")
    if not program:
        pytest.fail("TESSILO_CLI must name the tessilo-cli program (ctest sets it)")

    def run(*args, check=True):
        return subprocess.run([program, *map(str, args)], capture_output=True, check=check)

    return run
