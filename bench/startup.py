#!/usr/bin/python3
"""Whole-process wall time of pdfxmp against qpdf on a small file, where start-up dominates.

Each pair of commands runs in turn (A B A B ...) after one warm-up round, pinned to one core;
the figures are medians in milliseconds, and the ratio is the median of the per-pair ratios.
Pairs, with the targets:
  version    pdfxmp --version           / qpdf --version                       <= 1.15
  show       pdfxmp show small.pdf       / qpdf --show-object=N --filtered-stream-data
                                                                              <= 1.05
  sync       pdfxmp sync small.pdf -o X  / qpdf copy as stored (--compress-streams=n
                                           --decode-level=none)                 <= 1.05
  validate   pdfxmp validate small.pdf   / pdfxmp show small.pdf                <= 1.2
The small input needs sync to write (its packet lacks a document ID), so each sync run writes.
Not a test: run it by hand. Without the inputs (../shared absent) it is skipped.

With BASE, a second table pairs each pdfxmp command with the same command of BASE (another
build, of the main branch say): the time a change saved. With STARTUP_INSTRUCTIONS=1 in the
environment, each command runs once under valgrind's callgrind and the figures are millions of
instructions instead: the same for the same binaries and inputs however loaded the machine is.

Usage: bench/startup.py [PDFXMP] [INPUT_DIR] [RUNS] [BASE]
  PDFXMP     the program (default: build/ci/cli/pdfxmp)
  INPUT_DIR  folder with small.pdf (default: ../shared/bench-inputs)
  RUNS       pairs per line, at least 11 (default: 41)
  BASE       another build of pdfxmp to compare with
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_ms(argv):
    """Milliseconds the command takes; exit status 0 or 1 (findings) counts as success."""
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                       (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter_ns() - start) / 1e6
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit(f"failed ({code}): {' '.join(argv)}")
    return elapsed


def run_instructions(argv):
    """Millions of instructions the command executes, counted by callgrind."""
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] +
                          argv, capture_output=True, text=True)
    if done.returncode not in (0, 1):
        sys.exit(f"failed ({done.returncode}): {' '.join(argv)}")
    counted = [line for line in done.stderr.splitlines() if "Collected :" in line]
    return int(counted[-1].split(":")[-1]) / 1e6


MEASURE = run_instructions if os.environ.get("STARTUP_INSTRUCTIONS") else run_ms


def paired(a, b, runs):
    if MEASURE is run_instructions:
        ta, tb = MEASURE(a), MEASURE(b)
        return ta, tb, ta / tb
    run_ms(a)
    run_ms(b)
    times_a, times_b, ratios = [], [], []
    for _ in range(runs):
        ta = run_ms(a)
        tb = run_ms(b)
        times_a.append(ta)
        times_b.append(tb)
        ratios.append(ta / tb)
    return statistics.median(times_a), statistics.median(times_b), statistics.median(ratios)


def metadata_object(qpdf, path):
    """The object number of the catalog's /Metadata stream."""
    text = subprocess.run([qpdf, "--json", "--json-key=qpdf", path], capture_output=True,
                          text=True, check=True).stdout
    objects = json.loads(text)["qpdf"][1]
    root = objects["trailer"]["value"]["/Root"]
    ref = objects["obj:" + root]["value"]["/Metadata"]
    return ref.split()[0]


def main():
    pdfxmp = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else \
        os.path.join(ROOT, "build/ci/cli/pdfxmp")
    inputs = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "../shared/bench-inputs")
    runs = max(11, int(sys.argv[3])) if len(sys.argv) > 3 else 41
    base = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
    small = os.path.join(inputs, "small.pdf")
    if not os.path.isfile(small):
        print(f"no benchmark inputs at {inputs}: skipped")
        return 0
    qpdf = shutil.which("qpdf")
    if qpdf is None or not os.access(pdfxmp, os.X_OK) or \
            (base is not None and not os.access(base, os.X_OK)):
        sys.exit("needs qpdf and a built pdfxmp")
    os.sched_setaffinity(0, {sorted(os.sched_getaffinity(0))[-1]})
    work = tempfile.mkdtemp()
    out = os.path.join(work, "out.pdf")
    n = metadata_object(qpdf, small)
    rows = [
        ("version", [pdfxmp, "--version"], [qpdf, "--version"], 1.15),
        ("show", [pdfxmp, "show", small],
         [qpdf, f"--show-object={n}", "--filtered-stream-data", small], 1.05),
        ("sync", [pdfxmp, "sync", small, "-o", out],
         [qpdf, "--compress-streams=n", "--decode-level=none", small, out], 1.05),
        ("validate", [pdfxmp, "validate", small], [pdfxmp, "show", small], 1.2),
    ]
    unit = "Minstr" if MEASURE is run_instructions else "ms"
    print(f"{'pair':<10} {'pdfxmp ' + unit:>13} {'other ' + unit:>13} {'ratio':>7} {'target':>7}")
    try:
        for name, a, b, target in rows:
            ta, tb, ratio = paired(a, b, runs)
            print(f"{name:<10} {ta:>13.2f} {tb:>13.2f} {ratio:>7.3f} {target:>7.2f}")
        if base is not None:
            print(f"\n{'command':<10} {'pdfxmp ' + unit:>13} {'base ' + unit:>13} {'ratio':>7}")
            for name, a, _, _ in rows:
                other = [base] + a[1:]
                ta, tb, ratio = paired(a, other, runs)
                print(f"{name:<10} {ta:>13.2f} {tb:>13.2f} {ratio:>7.3f}")
    finally:
        shutil.rmtree(work)
    if MEASURE is run_instructions:
        print("instructions counted by callgrind, one run each")
    else:
        print(f"median of {runs} paired runs on one core; ratio = median of the per-pair ratios")
    return 0


if __name__ == "__main__":
    sys.exit(main())
