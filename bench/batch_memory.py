#!/usr/bin/python3
"""Memory and cost per file of one `pdfxmp validate -r` run as the tree grows, with --json-lines
and with --json.

The corpus's PDFs are replicated by hard links into a temporary tree of COUNT files (folders of
1,000, as an archive keeps them), for each COUNT given; each tree is walked by one run per output format,
whose output goes to /dev/null. Prints, per format and COUNT: the peak resident memory (ru_maxrss of the run),
the seconds, and the microseconds per file; then the peak at the largest COUNT over that at the
smallest, and the same for the cost per file. A flat run stays near 1.0 on both. Not a test: run
it by hand. Without the corpus (../shared absent) it is skipped.

Usage: bench/batch_memory.py [PDFXMP] [CORPUS_DIR] [COUNT...]
  PDFXMP      the program (default: build/ci/cli/pdfxmp)
  CORPUS_DIR  default ../shared/corpus
  COUNT       default 1000 10000 100000
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PER_FOLDER = 1000


def corpus_files(corpus):
    found = []
    for folder, _, names in os.walk(corpus):
        found += [os.path.join(folder, n) for n in names if n.lower().endswith(".pdf")]
    return sorted(found)


def make_tree(sources, count, where):
    for i in range(count):
        folder = os.path.join(where, f"{i // PER_FOLDER:05d}")
        if i % PER_FOLDER == 0:
            os.mkdir(folder)
        os.link(sources[i % len(sources)], os.path.join(folder, f"{i:07d}.pdf"))


FORMATS = ["--json-lines", "--json"]


def measure(pdfxmp, tree, output):
    """(peak KiB, seconds) of one run over the tree."""
    with open(os.devnull, "wb") as null:
        start = time.monotonic()
        process = subprocess.Popen([pdfxmp, "validate", "-r", output, tree],
                                   stdout=null, stderr=null)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        raise SystemExit(f"pdfxmp ended with status {status}")
    return usage.ru_maxrss, seconds


def main():
    pdfxmp = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/ci/cli/pdfxmp")
    corpus = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "../shared/corpus")
    counts = [int(c) for c in sys.argv[3:]] or [1000, 10000, 100000]
    if not os.path.isdir(corpus):
        print(f"no corpus at {corpus}: skipped")
        return 0
    sources = corpus_files(corpus)
    results = {output: [] for output in FORMATS}
    for count in counts:
        # Hard links need the tree on the corpus's file system: TMPDIR must be on it.
        work = tempfile.mkdtemp(prefix="pdfxmp-batch-")
        try:
            make_tree(sources, count, work)
            for output in FORMATS:
                peak, seconds = measure(pdfxmp, work, output)
                results[output].append((count, peak, seconds))
                print(f"{output:>12} {count:>8} files: peak {peak / 1024:7.1f} MiB, "
                      f"{seconds:7.2f} s, {seconds / count * 1e6:6.0f} us per file", flush=True)
        finally:
            shutil.rmtree(work)
    for output in FORMATS:
        (first, peak0, s0), (last, peak1, s1) = results[output][0], results[output][-1]
        print(f"{output}: peak memory {last} vs {first} files: {peak1 / peak0:.3f}x; "
              f"cost per file: {(s1 / last) / (s0 / first):.3f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
