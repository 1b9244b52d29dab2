#!/usr/bin/env python3
"""The Python package against the command line and exiftool, on the same files, one core each.

    /usr/bin/python3 bench/python_vs_cli.py [--build build/ci] [--rounds 5] [--core N] [FOLDER]

FOLDER (default ../shared/corpus) is walked for *.pdf. Each scenario is one process over all
the files, pinned to one core with taskset; the rounds alternate the scenarios, and the median
wall time of each gives the figures:

- python-validate: pdfxmp.open(path) + validate() per file, against cli-validate,
  `pdfxmp validate --json-lines --files-from LIST` (the binding should add almost nothing);
- python-read: open + fields + properties() per file, against exiftool reading the same
  files in one process (`exiftool -j -XMP:all -PDF:all -@ LIST`), and cli-show,
  `pdfxmp show --all --json-lines`.

The load average is printed before and after: other processes on the machine slow every
scenario alike only when the core is free, so pick an idle one with --core.
"""

import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
PYTHON = "/usr/bin/python3"

# The Python loops print the time of the loop alone (without the interpreter's start and the
# import), the figure per file.
VALIDATE_LOOP = """
import sys, time, pdfxmp
paths = open(sys.argv[1], encoding="utf-8").read().splitlines()
started = time.perf_counter()
for path in paths:
    try:
        with pdfxmp.open(path) as document:
            document.validate()
    except pdfxmp.Error:
        pass
print(time.perf_counter() - started)
"""

READ_LOOP = """
import sys, time, pdfxmp
paths = open(sys.argv[1], encoding="utf-8").read().splitlines()
started = time.perf_counter()
for path in paths:
    try:
        with pdfxmp.open(path) as document:
            document.fields
            document.properties()
    except pdfxmp.Error:
        pass
print(time.perf_counter() - started)
"""


def scenarios(build, listing):
    cli = str(build / "cli" / "pdfxmp")
    return {
        "python-validate": [PYTHON, "-c", VALIDATE_LOOP, listing],
        "cli-validate": [cli, "validate", "--json-lines", "--files-from", listing],
        "python-read": [PYTHON, "-c", READ_LOOP, listing],
        "cli-show": [cli, "show", "--all", "--json-lines", "--files-from", listing],
        "exiftool": ["exiftool", "-j", "-XMP:all", "-PDF:all", "-@", listing],
    }


def run(command, core, env):
    """The wall time of the process, and the loop's own time when it prints one."""
    started = time.perf_counter()
    done = subprocess.run(["taskset", "-c", str(core)] + command, env=env, capture_output=True,
                          text=True, check=False)
    elapsed = time.perf_counter() - started
    if command[0] == PYTHON:
        return elapsed, float(done.stdout.strip())
    return elapsed, None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default=str(ROOT.parent / "shared" / "corpus"))
    parser.add_argument("--build", default=str(ROOT / "build" / "ci"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--core", type=int, default=os.cpu_count() - 1)
    options = parser.parse_args()
    build = pathlib.Path(options.build)
    files = sorted(str(p) for p in pathlib.Path(options.folder).rglob("*") if
                   p.suffix.lower() == ".pdf" and p.is_file())
    if not files:
        sys.exit(f"no PDF files under {options.folder}")
    env = dict(os.environ, PYTHONPATH=str(build / "python"),
               PDFXMP_RESOURCES=str(ROOT / "resources"))
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as listing:
        listing.write("\n".join(files) + "\n")
    try:
        commands = scenarios(build, listing.name)
        print(f"{len(files)} files, core {options.core}, load {os.getloadavg()}")
        times = {name: [] for name in commands}
        loops = {name: [] for name in commands if commands[name][0] == PYTHON}
        for _ in range(options.rounds):
            for name, command in commands.items():
                elapsed, loop = run(command, options.core, env)
                times[name].append(elapsed)
                if loop is not None:
                    loops[name].append(loop)
        print(f"load after {os.getloadavg()}")
    finally:
        os.unlink(listing.name)
    median = {name: statistics.median(values) for name, values in times.items()}
    loop = {name: statistics.median(values) for name, values in loops.items()}
    for name, seconds in median.items():
        line = f"{name:16} {seconds:8.3f} s  {seconds / len(files) * 1e3:7.3f} ms/file"
        if name in loop:
            line += f"  (the loop alone: {loop[name]:.3f} s, {loop[name] / len(files) * 1e3:.3f} ms/file)"
        print(line)
    ratios = [
        ("python-validate / cli-validate, per file", loop["python-validate"], median["cli-validate"]),
        ("python-validate / cli-validate, processes", median["python-validate"],
         median["cli-validate"]),
        ("exiftool / python-read, per file", median["exiftool"], loop["python-read"]),
        ("exiftool / python-read, processes", median["exiftool"], median["python-read"]),
        ("exiftool / cli-show", median["exiftool"], median["cli-show"]),
    ]
    for label, numerator, denominator in ratios:
        print(f"{label:44} {numerator / denominator:5.2f}")


if __name__ == "__main__":
    main()
