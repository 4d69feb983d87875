#!/usr/bin/env python3
"""Whole-process import times against the Python tools a user would pick.

    bench/imports_against_python.py BUILD_DIR [SIZES...]

For each size (default 10,000, 100,000 and 1,000,000) it writes a delimited
text file and a dBASE file of that many lines and records, then times, in one
run and one after the other, tavrin-play converting each to cards (the save
dialog answered with Cancel, so nothing is written) against a Python process
that reads the same file with the csv module or with dbfread (Debian's
python3-dbfread), and prints each ratio. Each side runs three times, in
turn, and its fastest run counts, since other work on the machine only ever
adds time. The ratio is what counts; the seconds depend on the machine.
Three sizes show the growth order.

It also prints the memory per card: the peak resident size of the
tavrin-play run beyond that of the same run on a file of one line or
record, divided by the number of cards.
"""
import os
import random
import struct
import sys
import tempfile
import time


def write_text(path, lines):
    rnd = random.Random(lines)
    with open(path, "w", newline="") as f:
        for i in range(lines):
            f.write("%08x\tStreet %d\tSpringfield\tTel 555 0100\r\n" % (rnd.getrandbits(32), i))


def write_dbf(path, records):
    fields = [(b"NAME", 20), (b"PHONE", 12), (b"CITY", 15)]
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(length for _, length in fields)
    out = bytearray(b"\x03\x7e\x0c\x15" + struct.pack("<IHH", records, header_length, record_length) + bytes(20))
    for name, length in fields:
        out += name.ljust(11, b"\0") + b"C" + bytes(4) + bytes([length]) + bytes(15)
    out += b"\r"
    rnd = random.Random(records)
    for i in range(records):
        name = "".join(chr(65 + rnd.randrange(26)) for _ in range(10)).encode()
        out += b" " + name.ljust(20) + (b"555-%04d" % (i % 10000)).ljust(12) + b"Springfield".ljust(15)
    out += b"\x1a"
    with open(path, "wb") as f:
        f.write(out)


def timed(command, cwd, env=None):
    """The run's wall time in seconds and its peak resident size in bytes."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    # posix_spawn takes no working directory before Python 3.13.
    here = os.getcwd()
    os.chdir(cwd)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(command[0], command, env if env is not None else os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status, usage = os.wait4(pid, 0)
        seconds = time.perf_counter() - start
    finally:
        os.chdir(here)
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed" % " ".join(command))
    return seconds, usage.ru_maxrss * 1024


PLAY = """command 21001
dialog 1010
    click {button}
    press 2
open "File to Convert" {name}
save "Output Cardfile" cancel
"""

CSV_READ = "import csv\nwith open({name!r}, newline='') as f:\n    n = sum(1 for _ in csv.reader(f, delimiter='\\t'))\n"
# Debian's own Python, where python3-dbfread installs.
DEBIAN_PYTHON = "/usr/bin/python3"
DBF_READ = "import dbfread\nn = sum(1 for _ in dbfread.DBF({name!r}, encoding='cp1252'))\n"

RUNS = 3

KINDS = (("delimited text / csv", 10, write_text, CSV_READ, "txt"),
         ("dBASE / dbfread", 12, write_dbf, DBF_READ, "dbf"))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    play = os.path.join(os.path.abspath(sys.argv[1]), "bin", "tavrin-play")
    sizes = [int(s) for s in sys.argv[2:]] or [10000, 100000, 1000000]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, "config", "tavrin"))
        with open(os.path.join(work, "config", "tavrin", "win.ini"), "w") as f:
            f.write("[tavrin]\nDBFFields=NAME,PHONE,CITY\n")
        script = os.path.join(work, "import.play")

        def ours(button, name):
            with open(script, "w") as f:
                f.write(PLAY.format(button=button, name=name))
            return timed([play, "--profile", os.path.join(work, "config"), script], work, env)

        # The program's own memory, with one card.
        alone = {}
        for kind, button, writer, baseline, ext in KINDS:
            name = "one.%s" % ext
            writer(os.path.join(work, name), 1)
            alone[ext] = ours(button, name)[1]
        print("%-22s %10s %12s %12s %7s %15s" % ("import", "size", "tavrin s", "python s", "ratio", "bytes per card"))
        for size in sizes:
            for kind, button, writer, baseline, ext in KINDS:
                name = "in%d.%s" % (size, ext)
                writer(os.path.join(work, name), size)
                seconds, theirs, peak = float("inf"), float("inf"), 0
                for _ in range(RUNS):
                    run_seconds, run_peak = ours(button, name)
                    seconds = min(seconds, run_seconds)
                    peak = max(peak, run_peak)
                    theirs = min(theirs, timed([DEBIAN_PYTHON, "-c", baseline.format(name=name)], work)[0])
                print("%-22s %10d %12.3f %12.3f %7.2f %15.0f" %
                      (kind, size, seconds, theirs, seconds / theirs, (peak - alone[ext]) / size))
                os.remove(os.path.join(work, name))


if __name__ == "__main__":
    main()
