#!/usr/bin/python3
"""Whole-process wall time of pdfxmp against qpdf on a small file, where start-up dominates.

Each pair of commands runs in turn (A B A B ...) after one warm-up round, pinned to the core
least busy at the start;
the figures are medians in milliseconds, and the ratio is the median of the per-pair ratios.
Pairs, with the targets:
  version    pdfxmp --version           / qpdf --version                       <= 1.15
  show       pdfxmp show small.pdf       / qpdf --show-object=N --filtered-stream-data
                                                                              <= 1.05
  sync       pdfxmp sync small.pdf -o X  / qpdf copy as stored (--compress-streams=n
                                           --decode-level=none)                 <= 1.05
  validate   pdfxmp validate small.pdf   / pdfxmp show small.pdf                <= 1.2
  libraries  an empty program linked with the shared libraries pdfxmp loads / one linked
             with libqpdf alone: what loading and relocating the libraries costs before main
             (the floor of the version pair; built with c++ when a compiler is found)
The small input needs sync to write (its packet lacks a document ID), so each sync run writes.
Both sides of the sync pair write into STARTUP_OUTPUT_DIR, by default /dev/shm where it exists:
sync flushes its output to the device before it reports success and qpdf does not, and on a
disk that flush would be timed on one side only. Set STARTUP_OUTPUT_DIR to a folder on disk to
time sync with its flush.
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


def needed_libraries(path):
    """The sonames an ELF object names as needed, in order."""
    text = subprocess.run(["readelf", "-d", path], capture_output=True, text=True,
                          check=True).stdout
    return [line.split("[", 1)[1].split("]", 1)[0] for line in text.splitlines()
            if "(NEEDED)" in line]


def system_libraries(pdfxmp):
    """The libraries outside this build that pdfxmp names as needed, and those that its own
    libraries it loads (libpdfxmp, libpdfxmp-qpdf) name."""
    folder = os.path.dirname(os.path.dirname(pdfxmp))
    own = {"libpdfxmp.so.0": os.path.join(folder, "libpdfxmp.so.0"),
           "libpdfxmp-qpdf.so.0": os.path.join(folder, "jobs", "libpdfxmp-qpdf.so.0")}
    names = []
    pending = [pdfxmp]
    while pending:
        for name in needed_libraries(pending.pop(0)):
            if name in own:
                pending.append(own.pop(name))
            elif not name.startswith("libpdfxmp") and name not in names:
                names.append(name)
    return names


def library_floor(pdfxmp, qpdf, work):
    """Two empty programs: one linked with the libraries pdfxmp loads, one with libqpdf's."""
    compiler = shutil.which("c++")
    if compiler is None or shutil.which("readelf") is None:
        return None
    source = os.path.join(work, "empty.cpp")
    with open(source, "w", encoding="utf-8") as out:
        out.write("int main() { return 0; }\n")
    programs = []
    for name, libraries in (("with-pdfxmp-libraries", system_libraries(pdfxmp)),
                            ("with-qpdf-libraries", needed_libraries(qpdf))):
        program = os.path.join(work, name)
        subprocess.run([compiler, source, "-o", program, "-Wl,--no-as-needed"] +
                       ["-l:" + n for n in libraries], check=True)
        programs.append([program])
    return programs


def output_folder():
    """Where the sync pair writes: on tmpfs unless STARTUP_OUTPUT_DIR names another folder."""
    folder = os.environ.get("STARTUP_OUTPUT_DIR")
    if folder is None and os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK):
        folder = "/dev/shm"
    return tempfile.mkdtemp(dir=folder)


def core_times():
    """Per core, its busy and total time so far (from /proc/stat), or {} where unreadable."""
    times = {}
    try:
        with open("/proc/stat", encoding="ascii") as stat:
            for line in stat:
                name, *fields = line.split()
                if name.startswith("cpu") and name != "cpu":
                    values = [int(v) for v in fields[:8]]
                    times[int(name[3:])] = (sum(values) - values[3] - values[4], sum(values))
    except OSError:
        pass
    return times


def idlest_core(allowed):
    """The allowed core least busy over half a second: on a shared machine the last core, which
    a fixed choice would take, may be fully taken by another process, halving both sides."""
    before = core_times()
    time.sleep(0.5)
    after = core_times()

    def busy(core):
        if core not in before or core not in after:
            return 1.0
        spent = after[core][1] - before[core][1]
        return (after[core][0] - before[core][0]) / spent if spent > 0 else 1.0
    return min(sorted(allowed), key=busy)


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
    os.sched_setaffinity(0, {idlest_core(os.sched_getaffinity(0))})
    work = output_folder()
    out = os.path.join(work, "out.pdf")
    n = metadata_object(qpdf, small)
    floor = library_floor(pdfxmp, qpdf, work)
    rows = [
        ("version", [pdfxmp, "--version"], [qpdf, "--version"], 1.15),
        ("show", [pdfxmp, "show", small],
         [qpdf, f"--show-object={n}", "--filtered-stream-data", small], 1.05),
        ("sync", [pdfxmp, "sync", small, "-o", out],
         [qpdf, "--compress-streams=n", "--decode-level=none", small, out], 1.05),
        ("validate", [pdfxmp, "validate", small], [pdfxmp, "show", small], 1.2),
    ]
    if floor is not None:
        rows.append(("libraries", floor[0], floor[1], None))
    unit = "Minstr" if MEASURE is run_instructions else "ms"
    print(f"{'pair':<10} {'pdfxmp ' + unit:>13} {'other ' + unit:>13} {'ratio':>7} {'target':>7}")
    try:
        for name, a, b, target in rows:
            ta, tb, ratio = paired(a, b, runs)
            mark = "" if target is None else f"{target:>7.2f}"
            print(f"{name:<10} {ta:>13.2f} {tb:>13.2f} {ratio:>7.3f} {mark:>7}")
        print(f"sync outputs in {work}")
        if base is not None:
            print(f"\n{'command':<10} {'pdfxmp ' + unit:>13} {'base ' + unit:>13} {'ratio':>7}")
            for name, a, _, target in rows:
                if target is None:
                    continue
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
