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

VALIDATE_LOOP = """
import sys, pdfxmp
for path in open(sys.argv[1], encoding="utf-8").read().splitlines():
    try:
        with pdfxmp.open(path) as document:
            document.validate()
    except pdfxmp.Error:
        pass
"""

READ_LOOP = """
import sys, pdfxmp
for path in open(sys.argv[1], encoding="utf-8").read().splitlines():
    try:
        with pdfxmp.open(path) as document:
            document.fields
            document.properties()
    except pdfxmp.Error:
        pass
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
    started = time.perf_counter()
    subprocess.run(["taskset", "-c", str(core)] + command, env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - started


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
        for _ in range(options.rounds):
            for name, command in commands.items():
                times[name].append(run(command, options.core, env))
        print(f"load after {os.getloadavg()}")
    finally:
        os.unlink(listing.name)
    median = {name: statistics.median(values) for name, values in times.items()}
    for name, seconds in median.items():
        print(f"{name:16} {seconds:8.3f} s  {seconds / len(files) * 1e3:7.3f} ms/file")
    print(f"python-validate / cli-validate: {median['python-validate'] / median['cli-validate']:.2f}")
    print(f"exiftool / python-read:         {median['exiftool'] / median['python-read']:.1f}")
    print(f"exiftool / cli-show:            {median['exiftool'] / median['cli-show']:.1f}")


if __name__ == "__main__":
    main()
