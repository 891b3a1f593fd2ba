#!/usr/bin/env python3
"""Whole-program inflate: `lmzip-cli test` on a zip of each file against `libdeflate-gunzip -t` on
the gzip of the same file, CPU time (user + system of the finished child) per run.

Both programs decode the very same deflate stream: each file is gzipped once (gzip -6 -n) and the
zip's single entry is that gzip member's raw deflate data, with its CRC-32 and size. The two
commands run in turn, RUNS rounds after one warm-up pair; the ratio libdeflate CPU / lmzip CPU is
taken pair by pair (above 1: lmzip-cli uses less CPU) and its median printed per file.

usage: inflate_programs.py LMZIP_CLI WORKDIR RUNS FILE...
"""
import os
import statistics
import struct
import subprocess
import sys


def gzip_member(path, out):
    with open(out, "wb") as f:
        subprocess.run(["gzip", "-6", "-n", "-c", path], stdout=f, check=True)
    with open(out, "rb") as f:
        data = f.read()
    # gzip -n writes the fixed 10-byte header with no optional fields.
    if data[:3] != b"\x1f\x8b\x08" or data[3] != 0:
        raise SystemExit(f"{out}: unexpected gzip header")
    crc, size = struct.unpack("<II", data[-8:])
    return data[10:-8], crc, size


def stored_zip(out, name, stream, crc, size):
    """A zip of one deflated entry holding `stream` (sizes below 4 GiB: no Zip64)."""
    n = name.encode()
    dos_time, dos_date = 0, (2026 - 1980) << 9 | 1 << 5 | 1
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, dos_time, dos_date, crc, len(stream), size, len(n), 0)
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, dos_time, dos_date, crc, len(stream), size,
                          len(n), 0, 0, 0, 0, 0o100644 << 16, 0)
    directory_at = len(local) + len(n) + len(stream)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central) + len(n), directory_at, 0)
    with open(out, "wb") as f:
        f.write(local + n + stream + central + n + end)


def cpu_seconds(command):
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(command, stdout=null, stderr=null)
        _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        raise SystemExit(f"{' '.join(command)}: exit status {status}")
    return usage.ru_utime + usage.ru_stime


def main():
    cli, work, runs, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    print(f"{'file':24} {'MB':>6} {'lmzip ms':>9} {'libdefl ms':>10} {'cpu ld/lm':>9}   (medians of {runs} pairs)")
    ratios = []
    for path in files:
        base = os.path.join(work, os.path.basename(path))
        stream, crc, size = gzip_member(path, base + ".gz")
        stored_zip(base + ".zip", os.path.basename(path), stream, crc, size)
        ours = [cli, "test", base + ".zip"]
        rival = ["libdeflate-gunzip", "-t", base + ".gz"]
        cpu_seconds(ours)
        cpu_seconds(rival)
        pairs = []
        for _ in range(runs):
            a = cpu_seconds(ours)
            b = cpu_seconds(rival)
            pairs.append((a, b))
        ratio = statistics.median(b / a for a, b in pairs)
        ratios.append(ratio)
        print(f"{os.path.basename(path):24} {size / 1e6:6.1f} {statistics.median(a for a, _ in pairs) * 1e3:9.1f} "
              f"{statistics.median(b for _, b in pairs) * 1e3:10.1f} {ratio:9.2f}")
    print(f"{'geometric mean':24} {'':6} {'':9} {'':10} {statistics.geometric_mean(ratios):9.2f}")


if __name__ == "__main__":
    main()
