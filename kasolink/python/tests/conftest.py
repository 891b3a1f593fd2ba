"""Fixtures of the package's tests: the real kasolink-sim on a free loopback port, the paths of the
build tree, and a call log of each test's own."""
from __future__ import annotations

import os
import pathlib
import subprocess
import threading
import time
from typing import Iterator, List

import pytest

import kasolink

PACKAGE_DIR = pathlib.Path(__file__).resolve().parent.parent
CHECKOUT = PACKAGE_DIR.parent.parent
HEADER = CHECKOUT / "kasolink" / "include" / "kasolink.h"


def build_program(variable: str, name: str) -> str:
    """A program of the build: the path in the environment variable, else build/bin/NAME."""
    path = os.environ.get(variable) or str(CHECKOUT / "build" / "bin" / name)
    if not os.access(path, os.X_OK):
        pytest.fail(f"{name} not found at {path}: build it, or set {variable}")
    return path


class Simulator:
    """kasolink-sim started with the test's options; `paper` is everything it printed."""

    def __init__(self, options: List[str]) -> None:
        program = build_program("KASOLINK_SIM", "kasolink-sim")
        self.process = subprocess.Popen([program, "--tcp", "127.0.0.1:0", *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        assert self.process.stdout is not None
        first = self.process.stdout.readline().decode()
        if not first.startswith("listening tcp "):
            self.process.kill()
            pytest.fail(f"kasolink-sim did not start: {first!r}")
        words = first.split()
        self.address = words[2]
        self.pty = words[4] if len(words) > 4 and words[3] == "pty" else None
        self._paper = bytearray()
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._collect, daemon=True)
        self._reader.start()

    def _collect(self) -> None:
        assert self.process.stdout is not None
        for chunk in iter(lambda: self.process.stdout.read1(65536), b""):  # type: ignore[union-attr]
            with self._lock:
                self._paper += chunk

    @property
    def paper(self) -> str:
        with self._lock:
            return self._paper.decode("utf-8", "replace")

    def wait_for_paper(self, text: str, timeout: float = 5.0) -> bool:
        deadline = time.monotonic() + timeout
        while text not in self.paper:
            if time.monotonic() > deadline:
                return False
            time.sleep(0.02)
        return True

    def stop(self) -> None:
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self._reader.join(5)


@pytest.fixture
def start_sim() -> Iterator:
    """start_sim(*options) starts a simulator; each is stopped after the test."""
    started: List[Simulator] = []

    def start(*options: str) -> Simulator:
        sim = Simulator(list(options))
        started.append(sim)
        return sim

    yield start
    for sim in started:
        sim.stop()


@pytest.fixture
def sim(start_sim) -> Simulator:
    return start_sim()


@pytest.fixture
def printer(sim) -> Iterator[kasolink.Printer]:
    with kasolink.Printer(sim.address) as opened:
        yield opened


@pytest.fixture(autouse=True)
def call_log(tmp_path) -> Iterator[pathlib.Path]:
    """Each test's call log in its own folder (the library's default is fmlog.txt in the current
    folder); no link is left open after a test."""
    path = tmp_path / "fmlog.txt"
    kasolink.call_log_on(path)
    yield path
    from kasolink import _printer
    if _printer._open_printer is not None:
        _printer._open_printer.close()
