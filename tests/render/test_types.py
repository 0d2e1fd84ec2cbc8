"""zelvorink-render's package type-checked by mypy (render/mypy.ini: every
function typed, every body checked, for Python 3.8), as the build holds it
with its version.py."""

import subprocess
import sys

import pytest

from conftest import BUILD, SOURCE


def test_the_package_is_typed_and_checks_clean():
    if subprocess.run([sys.executable, "-c", "import mypy"], capture_output=True).returncode != 0:
        pytest.skip("mypy is not installed for %s (sudo apt-get install python3-mypy)" % sys.executable)
    p = subprocess.run([sys.executable, "-m", "mypy", "--config-file", str(SOURCE / "render" / "mypy.ini"),
                        "--no-incremental", "--cache-dir", "/dev/null", str(BUILD / "python" / "zelvorink_render")],
                       capture_output=True)
    assert p.returncode == 0, (p.stdout + p.stderr).decode()
