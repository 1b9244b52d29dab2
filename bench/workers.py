#!/usr/bin/python3
"""Files per second of `pdfxmp validate -r --json-lines -j N` over a large tree, against GNU
parallel running the program over chunks of the same files and exiftool in one process; and the
peak memory and cost per file of a run at the tree's size against a run over 1,000 files.

The corpus's PDFs are replicated by hard links into a temporary tree of COUNT files (folders of
1,000, as an archive keeps them). Each run is pinned with taskset to N cores (the last N this
process may use), its output goes to /dev/null, and the runs of every configuration take turns,
round after round; the figures are the medians over the rounds. exiftool reads the first 5,000
files only (it takes about eight times as long per file) on one core. Other programs running on
the machine change the figures: the load (uptime) is printed before and after.

Needs GNU parallel (Debian: parallel) and exiftool (libimage-exiftool-perl) for their rows; a row
whose program is missing is left out. Not a test: run it by hand. Without the corpus (../shared
absent) it is skipped.

Usage: bench/workers.py [PDFXMP] [CORPUS_DIR] [COUNT] [ROUNDS]
  PDFXMP      the program (default: build/ci/cli/pdfxmp)
  CORPUS_DIR  default ../shared/corpus
  COUNT       files in the tree (default 100000)
  ROUNDS      default 3
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import batch_memory  # the corpus's files and the linked tree, as that bench builds them
from batch_memory import PER_FOLDER, corpus_files

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
JOBS = [1, 2, 4, 8]
CHUNK = 1000  # files per program run under GNU parallel
SMALL = 1000  # the tree the peak memory and cost per file are compared with
EXIFTOOL_FILES = 5000


def make_tree(sources, count, where):
    os.mkdir(where)
    batch_memory.make_tree(sources, count, where)


def cores(n):
    allowed = sorted(os.sched_getaffinity(0))
    return ",".join(str(c) for c in allowed[-n:])


def timed(command, shell=False):
    """(seconds, peak KiB of the largest process, CPU seconds of all its processes) of one run,
    its output discarded."""
    with open(os.devnull, "wb") as null:
        start = time.monotonic()
        process = subprocess.Popen(command, stdout=null, stderr=null, shell=shell)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.monotonic() - start
    # GNU parallel exits with the number of runs that failed: validate fails a file with 1.
    if not shell and os.waitstatus_to_exitcode(status) not in (0, 1):
        raise SystemExit(f"{command} ended with status {status}")
    return seconds, usage.ru_maxrss, usage.ru_utime + usage.ru_stime


def configurations(pdfxmp, tree, count):
    """(name, files, command, shell) of every run a round makes."""
    runs = []
    for n in JOBS:
        runs.append((f"pdfxmp -j {n}", count,
                     ["taskset", "-c", cores(n), pdfxmp, "validate", "-r", "--json-lines", "-j",
                      str(n), tree], False))
    if shutil.which("parallel"):
        for n in JOBS:
            runs.append((f"parallel -j {n}", count,
                         f"find {tree} -name '*.pdf' -print0 | sort -z | taskset -c {cores(n)} "
                         f"parallel -0 -k -j {n} -n {CHUNK} {pdfxmp} validate --json-lines",
                         True))
    if shutil.which("exiftool"):
        folders = " ".join(os.path.join(tree, f"{i:05d}")
                           for i in range(min(count, EXIFTOOL_FILES) // PER_FOLDER))
        runs.append(("exiftool", min(count, EXIFTOOL_FILES),
                     f"taskset -c {cores(1)} exiftool -q -r -json -XMP:All {folders}", True))
    return runs


def load():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def throughput(pdfxmp, tree, count, rounds):
    runs = configurations(pdfxmp, tree, count)
    seconds = {name: [] for name, _, _, _ in runs}
    peaks = {name: [] for name, _, _, _ in runs}
    cpu = {name: [] for name, _, _, _ in runs}
    for round_number in range(rounds):
        for name, files, command, shell in runs:
            s, peak, used = timed(command, shell)
            seconds[name].append(s)
            peaks[name].append(peak)
            cpu[name].append(used / files)
        print(f"round {round_number + 1} of {rounds} done", flush=True)
    rate = {name: files / statistics.median(seconds[name]) for name, files, _, _ in runs}
    # CPU per file says what running in parallel costs in work, whatever the load leaves free.
    print(f"\n{'':18} {'files/s':>9} {'CPU us/file':>11} {'efficiency':>10} {'vs parallel':>11}")
    for name, _, _, _ in runs:
        line = f"{name:18} {rate[name]:9.0f} {statistics.median(cpu[name]) * 1e6:11.0f}"
        if name.startswith("pdfxmp -j "):
            n = int(name.split()[-1])
            line += f" {rate[name] / (n * rate['pdfxmp -j 1']):10.2f}"
            twin = f"parallel -j {n}"
            if twin in rate:
                line += f" {rate[name] / rate[twin]:10.2f}x"
        elif name.startswith("parallel -j "):
            n = int(name.split()[-1])
            line += f" {rate[name] / (n * rate['parallel -j 1']):10.2f}"
        elif name == "exiftool":
            line += f"{'':11} pdfxmp -j 1 is {rate['pdfxmp -j 1'] / rate[name]:.1f}x"
        print(line)
    return {name: (statistics.median(seconds[name]) / files, max(peaks[name]))
            for name, files, _, _ in runs}


def flatness(pdfxmp, small_tree, large, rounds):
    print(f"\n{'':12} {'files':>8} {'peak MiB':>9} {'us/file':>8}")
    for n in (1, 8):
        name = f"pdfxmp -j {n}"
        command = ["taskset", "-c", cores(n), pdfxmp, "validate", "-r", "--json-lines", "-j",
                   str(n), small_tree]
        runs = [timed(command) for _ in range(rounds)]
        small_cost = statistics.median(s for s, _, _ in runs) / SMALL
        small_peak = max(p for _, p, _ in runs)
        large_cost, large_peak = large[name]
        print(f"{name:12} {SMALL:8} {small_peak / 1024:9.1f} {small_cost * 1e6:8.0f}")
        print(f"{name:12} {'large':>8} {large_peak / 1024:9.1f} {large_cost * 1e6:8.0f}")
        print(f"{name:12} peak memory large/small {large_peak / small_peak:.2f}, "
              f"cost per file large/small {large_cost / small_cost:.2f}")


def main():
    pdfxmp = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/ci/cli/pdfxmp")
    corpus = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "../shared/corpus")
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    if not os.path.isdir(corpus):
        print(f"no corpus at {corpus}: skipped")
        return 0
    pdfxmp = os.path.abspath(pdfxmp)
    sources = corpus_files(corpus)
    # Hard links need the trees on the corpus's file system: TMPDIR must be on it.
    work = tempfile.mkdtemp(prefix="pdfxmp-workers-")
    try:
        make_tree(sources, count, os.path.join(work, "large"))
        make_tree(sources, SMALL, os.path.join(work, "small"))
        print(f"{count} files ({len(sources)} of the corpus, linked), {rounds} rounds, "
              f"{len(os.sched_getaffinity(0))} cores")
        print("load before:", load(), flush=True)
        large = throughput(pdfxmp, os.path.join(work, "large"), count, rounds)
        flatness(pdfxmp, os.path.join(work, "small"), large, rounds)
        print("load after:", load())
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
