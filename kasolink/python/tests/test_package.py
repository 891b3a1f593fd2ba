"""The package as installed: its version, its type hints, where it finds the library, and the wheel
its own build backend makes."""
import ctypes.util
import os
import pathlib
import subprocess
import sys
import zipfile

import pytest

import kasolink
from conftest import CHECKOUT, PACKAGE_DIR


def test_version_and_type_hints_are_installed():
    if os.environ.get("KASOLINK_VERSION"):
        assert kasolink.__version__ == os.environ["KASOLINK_VERSION"], "the build's version"
    package = pathlib.Path(kasolink.__file__).parent
    assert (package / "py.typed").is_file()
    if os.environ.get("KASOLINK_EXPECT_INSTALLED"):
        assert package.is_relative_to(os.environ["KASOLINK_EXPECT_INSTALLED"]), package
    assert kasolink.library_version() == 106


def run_python(code, folder, **environment):
    """`code` in a fresh interpreter importing the checkout's sources, in `folder` (where the
    library's default call log goes)."""
    env = {k: v for k, v in os.environ.items() if k != "KASOLINK_LIBRARY"}
    env.update(environment, PYTHONPATH=str(PACKAGE_DIR / "src"), PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, cwd=folder)


def test_library_named_by_the_environment_must_exist(tmp_path):
    missing = tmp_path / "libkasolink.so"
    run = run_python("import kasolink; kasolink.library_version()", tmp_path, KASOLINK_LIBRARY=str(missing))
    assert run.returncode != 0
    assert f"KASOLINK_LIBRARY names '{missing}', which is not a file" in run.stderr


def test_library_is_found_in_the_build_tree_of_a_checkout(tmp_path):
    built = CHECKOUT / "build" / "lib" / "libkasolink.so"
    if ctypes.util.find_library("kasolink") or not built.is_file():
        pytest.skip("an installed library comes first, or no build/ in this checkout")
    run = run_python("import kasolink; print(kasolink.library_path()); print(kasolink.library_version())",
                     tmp_path)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == [str(built), "106"]


def test_wheel_is_reproducible_and_complete(tmp_path):
    sys.path.insert(0, str(PACKAGE_DIR / "build_backend"))
    try:
        import kasolink_build
    finally:
        sys.path.pop(0)
    first, second = tmp_path / "1", tmp_path / "2"
    first.mkdir(), second.mkdir()
    name = kasolink_build.build_wheel(str(first))
    assert name == f"kasolink-{kasolink.__version__}-py3-none-any.whl"
    assert kasolink_build.build_wheel(str(second)) == name
    assert (first / name).read_bytes() == (second / name).read_bytes()
    with zipfile.ZipFile(first / name) as wheel:
        names = set(wheel.namelist())
        assert {"kasolink/__init__.py", "kasolink/_commands.py", "kasolink/py.typed"} <= names
        assert wheel.read(f"kasolink-{kasolink.__version__}.dist-info/METADATA").startswith(
            b"Metadata-Version: 2.1\nName: kasolink\n")
        assert not any("__pycache__" in n or n.startswith("tests/") for n in names)
