#!/usr/bin/python3
"""Checks that two builds of pdfxmp behave the same over a corpus of PDF files.

Every command runs on every file with each program: show (text and --json), sync --dry-run,
sync -o (full and --incremental), sync --in-place on a copy, regen, validate (own mode and
--mode 1b, --json), fix, get and set; and, each in one run over all the files, show, validate
and validate --mode 1b (--json), where one file's work can affect the next (validate also in a
shuffled order, which changes mode from file to file). What is compared:
the exit status, standard output and standard error, and the bytes of each written file. The values that differ between two runs of
the same program are masked first: instance and document IDs (uuid:...), the second element of
the trailer /ID, and the temporary folder's name; dates are fixed with SOURCE_DATE_EPOCH.
Prints each difference and exits 1 when there is one. Not a test: run it by hand, for example
against a build of the main branch before a change that must not alter behaviour.

Usage: bench/same_outputs.py OLD_PDFXMP NEW_PDFXMP [CORPUS_DIR] [JOBS]
  CORPUS_DIR  default ../shared/corpus (skipped when absent)
  JOBS        parallel runs (default 2)
"""
import concurrent.futures
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UUID = re.compile(rb"uuid:[0-9a-fA-F-]{36}")
SECOND_ID = re.compile(rb"(/ID\s*\[\s*<[0-9a-fA-F]*>\s*)<[0-9a-fA-F]*>")

# (name, arguments before FILE, arguments after FILE, writes OUT)
COMMANDS = [
    ("show", ["show"], [], False),
    ("show-json", ["show", "--json"], [], False),
    ("sync-dry", ["sync", "--dry-run", "--json"], [], False),
    ("sync", ["sync"], ["-o", "{out}"], True),
    ("sync-incr", ["sync", "--incremental"], ["-o", "{out}"], True),
    ("sync-inplace", ["sync", "--in-place"], [], True),
    ("regen", ["regen", "--remove-pdfa-label"], ["-o", "{out}"], True),
    ("validate", ["validate", "--json"], [], False),
    ("validate-1b", ["validate", "--mode", "1b"], [], False),
    ("fix", ["fix", "--mode", "2b", "--json"], ["-o", "{out}"], True),
    ("get", ["get"], ["dc:title", "xmp:CreateDate", "pdfaid:part"], False),
    ("set", ["set"], ["dc:title=Same", "xmp:CreatorTool=", "-o", "{out}"], True),
]


# (name, arguments before the files, files shuffled): one run over every file.
BATCHES = [
    ("batch-show", ["show", "--json"], False),
    ("batch-validate", ["validate", "--json"], False),
    ("batch-validate-shuffled", ["validate", "--json"], True),
    ("batch-validate-1b", ["validate", "--mode", "1b", "--json"], False),
]


def masked(data, work=None):
    if work:
        data = data.replace(work.encode(), b"WORK")
    data = UUID.sub(b"uuid:U", data)
    return SECOND_ID.sub(rb"\1<ID>", data)


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def run_one(program, source, command, work):
    name, before, after, writes = command
    out = os.path.join(work, "out.pdf")
    target = os.path.join(work, "in.pdf")
    shutil.copyfile(source, target)
    argv = [program] + before + [target] + [a.replace("{out}", out) for a in after]
    env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000", NO_COLOR="1")
    done = subprocess.run(argv, capture_output=True, env=env, timeout=120)
    parts = [str(done.returncode), digest(masked(done.stdout, work)),
             digest(masked(done.stderr, work))]
    written = target if name == "sync-inplace" else out
    if writes and os.path.exists(written):
        with open(written, "rb") as f:
            parts.append(digest(masked(f.read(), work)))
    for path in (out, target):
        if os.path.exists(path):
            os.remove(path)
    return " ".join(parts)


def run_batches(program, files):
    """{("(all files)", batch name): outcome} for one program."""
    results = {}
    env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000", NO_COLOR="1")
    shuffled = list(files)
    random.Random(28).shuffle(shuffled)
    for name, before, shuffle in BATCHES:
        done = subprocess.run([program] + before + (shuffled if shuffle else files),
                              capture_output=True, env=env, timeout=600)
        results[("(all files)", name)] = " ".join(
            [str(done.returncode), digest(masked(done.stdout)), digest(masked(done.stderr))])
    return results


def run_all(program, files, jobs):
    """{(file, command name): outcome} for one program."""
    base = tempfile.mkdtemp(prefix="same-outputs-")
    slots = [os.path.join(base, f"w{i}") for i in range(jobs)]
    for slot in slots:
        os.mkdir(slot)
    tasks = [(f, c) for f in files for c in COMMANDS]
    results = {}

    def task(index):
        path, command = tasks[index]
        folder = os.path.join(base, f"t{index}")
        os.mkdir(folder)
        try:
            return index, run_one(program, path, command, folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for index, outcome in pool.map(task, range(len(tasks))):
            path, command = tasks[index]
            results[(path, command[0])] = outcome
    shutil.rmtree(base, ignore_errors=True)
    return results


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = (os.path.abspath(p) for p in sys.argv[1:3])
    corpus = sys.argv[3] if len(sys.argv) > 3 else os.path.join(ROOT, "../shared/corpus")
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    if not os.path.isdir(corpus):
        print(f"no corpus at {corpus}: skipped")
        return 0
    files = sorted(os.path.join(d, f) for d, _, names in os.walk(corpus)
                   for f in names if f.lower().endswith(".pdf"))
    before = run_all(old, files, jobs)
    before.update(run_batches(old, files))
    after = run_all(new, files, jobs)
    after.update(run_batches(new, files))
    differences = [(k, before[k], after[k]) for k in sorted(before) if before[k] != after[k]]
    for (path, name), a, b in differences:
        where = os.path.relpath(path, corpus) if path in files else path
        print(f"{name:<17} {where}\n    old {a}\n    new {b}")
    print(f"{len(files)} files x {len(COMMANDS)} commands and {len(BATCHES)} runs over all: "
          f"{len(differences)} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
