#!/usr/bin/python3
"""What finding the packets of a document's objects costs validate, on the large bench input.

`pdfxmp validate FILE` runs with the walk of the object graph (the default) and without it
(PDFXMP_NO_OBJECT_PACKETS=1: only the catalog's packet is read), in turn (A B A B ...) after
one warm-up round, pinned to one core, on two inputs: large.pdf, which carries ten page-level
packets (so the whole graph is walked), and a copy of it without them, made here with pikepdf
(the look at the file's dictionaries then finds no candidate and the walk does not run). Each
sample is the wall time of one process; the figures are medians in milliseconds, and the ratio
(target: at most 1.2) is the median of the per-pair ratios. With BASE, a second build (another
worktree's program) runs in the same rounds, interleaved, so both are measured side by side.
With PACKETS_INSTRUCTIONS=1 in the environment each runs once under valgrind's callgrind
instead, and the figures are millions of instructions: the same for the same binary and input
however loaded the machine is. Not a test: run it by hand. Without the input (../shared
absent) it is skipped.

Usage: bench/object_packets.py [PDFXMP] [INPUT] [PAIRS] [BASE]
  PDFXMP  the program (default: build/ci/cli/pdfxmp)
  INPUT   default ../shared/bench-inputs/large.pdf
  PAIRS   at least 5 (default: 21)
  BASE    another build's program, measured beside PDFXMP
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OFF = "PDFXMP_NO_OBJECT_PACKETS"
WITHOUT_PAGE_PACKETS = """
import sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
for page in pdf.pages:
    if "/Metadata" in page.obj:
        del page.obj["/Metadata"]
pdf.save(sys.argv[2], compress_streams=False,
         object_stream_mode=pikepdf.ObjectStreamMode.preserve)
"""


def environment(walk):
    env = dict(os.environ)
    env.pop(OFF, None)
    if not walk:
        env[OFF] = "1"
    return env


def run_ms(argv, walk):
    start = time.perf_counter()
    done = subprocess.run(argv, env=environment(walk), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000.0
    if done.returncode not in (0, 1):
        sys.exit(f"{argv[0]} failed with status {done.returncode}")
    return elapsed


def instructions(argv, walk):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + argv,
                       env=environment(walk), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        with open(out, encoding="utf-8") as text:
            totals = re.search(r"^totals: (\d+)", text.read(), re.MULTILINE)
        return int(totals.group(1)) / 1e6


def inputs(source, scratch):
    """The input, and its copy without page packets when pikepdf can make it."""
    made = os.path.join(scratch, "without-page-packets.pdf")
    done = subprocess.run(["/usr/bin/python3", "-c", WITHOUT_PAGE_PACKETS, source, made],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    found = [(os.path.basename(source), source)]
    if done.returncode == 0:
        found.append(("its copy without page packets", made))
    else:
        print("pikepdf is not installed: the copy without page packets is left out")
    return found


def measure_instructions(programs, files):
    for label, path in files:
        for name, program in programs:
            argv = [program, "validate", path]
            with_walk, without = instructions(argv, True), instructions(argv, False)
            print(f"{label}, {name}: instructions (millions): with the walk {with_walk:.1f}, "
                  f"without {without:.1f}, ratio {with_walk / without:.2f}")


def measure_times(programs, files, pairs):
    os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})
    samples = {(f, p): ([], [], []) for f, _ in files for p, _ in programs}
    for _, path in files:
        for _, program in programs:
            run_ms([program, "validate", path], True)
            run_ms([program, "validate", path], False)
    for _ in range(pairs):
        for label, path in files:
            for name, program in programs:
                argv = [program, "validate", path]
                walk, plain, ratios = samples[(label, name)]
                a = run_ms(argv, True)
                b = run_ms(argv, False)
                walk.append(a)
                plain.append(b)
                ratios.append(a / b)
    print(f"validate, {pairs} rounds, pinned to one core")
    for (label, name), (walk, plain, ratios) in samples.items():
        print(f"  {label}, {name}")
        print(f"    with the walk     {statistics.median(walk):7.1f} ms")
        print(f"    without (catalog) {statistics.median(plain):7.1f} ms")
        print(f"    ratio             {statistics.median(ratios):7.2f} "
              f"(min {min(ratios):.2f}, max {max(ratios):.2f}; target <= 1.2)")


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/ci/cli/pdfxmp")
    source = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        ROOT, "../shared/bench-inputs/large.pdf")
    pairs = max(5, int(sys.argv[3])) if len(sys.argv) > 3 else 21
    programs = [("this build", program)]
    if len(sys.argv) > 4:
        programs.append(("base", sys.argv[4]))
    if not os.path.exists(source):
        print(f"no input at {source}: skipped")
        return
    with tempfile.TemporaryDirectory() as scratch:
        files = inputs(source, scratch)
        if os.environ.get("PACKETS_INSTRUCTIONS") == "1":
            measure_instructions(programs, files)
        else:
            measure_times(programs, files, pairs)


if __name__ == "__main__":
    main()
