#!/usr/bin/env python3
"""The cost of the Python package over calling libkasolink's exports directly through ctypes, on
the real simulator (loopback TCP, logs off): an acknowledged command, a variable read into a buffer
and a journal read into a result object. The two sides take turns; the best of the rounds counts
(the machine may be shared). Prints both times per call and their ratio package / bare.

Usage: kasolink_python.py BUILD_DIR [ROUNDS]
"""
import ctypes
import os
import pathlib
import subprocess
import sys
import time

build = pathlib.Path(sys.argv[1]).resolve()
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
os.environ.setdefault("KASOLINK_LIBRARY", str(build / "lib" / "libkasolink.so"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "kasolink" / "python" / "src"))
import kasolink  # noqa: E402

sim = subprocess.Popen([str(build / "bin" / "kasolink-sim"), "--tcp", "127.0.0.1:0"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
address = sim.stdout.readline().decode().split()[2]
kasolink.call_log_off()


def per_call(call, count):
    start = time.perf_counter()
    for _ in range(count):
        call()
    return (time.perf_counter() - start) / count


def best(bare, package, count):
    """The best time per call of each side over `rounds` rounds, the sides taking turns."""
    times = [(per_call(bare, count), per_call(package, count)) for _ in range(rounds)]
    return min(t[0] for t in times), min(t[1] for t in times)


try:
    with kasolink.Printer(address) as printer:
        lib = kasolink.library()
        printer.selling_day_begin(0)
        for _ in range(20):  # a journal of 20 receipts
            with printer.receipt() as receipt:
                receipt.item_sale("Chléb žitný", 2.49, "A", 1.0, 2.49, "ks")
                receipt.payment(1, 2.49, 0.0, 0.0, "Hotovost")
        buffer = ctypes.create_string_buffer(64)

        def bare_journal():
            result = lib.createResultObject()
            lib.getJournal_ResultObject(1, result)
            ctypes.string_at(lib.getResultObjectString(result), lib.getResultObjectLength(result))
            lib.destroyResultObject(result)

        cases = [
            ("acknowledged command (setPRNcolumns)", lambda: lib.setPRNcolumns(1, 40),
             lambda: printer.set_prn_columns(40), 500),
            ("variable into a buffer (getVariable)", lambda: lib.getVariable(1, b"DATE", buffer, 64),
             lambda: printer.get_variable("DATE"), 300),
            ("journal of 20 receipts, result object", bare_journal,
             printer.get_journal_result_object, 50),
        ]
        print(f"machine: {os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}; best of {rounds} rounds")
        for name, bare, package, count in cases:
            bare_time, package_time = best(bare, package, count)
            print(f"{name}: bare ctypes {bare_time * 1e6:.0f} us, package {package_time * 1e6:.0f} us, "
                  f"ratio {package_time / bare_time:.2f}")
finally:
    sim.terminate()
    sim.wait(10)
