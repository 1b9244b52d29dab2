"""python3 -m pdfxmp validate: the command line's verdicts, records and exit status."""

import json
import os
import subprocess
import sys

import pytest

from conftest import SAMPLE, SOURCE_DIR

CLI_DATA = SOURCE_DIR / "tests" / "data" / "cli"
MISMATCH = CLI_DATA / "mismatch_title.pdf"


def run_module(*args):
    return subprocess.run([sys.executable, "-m", "pdfxmp", "validate", *map(str, args)],
                          capture_output=True, text=True, check=False)


@pytest.mark.parametrize("files,status", [
    pytest.param([SAMPLE], 0, id="a file that passes"),
    pytest.param([SAMPLE, MISMATCH], 1, id="one that fails"),
    pytest.param([SAMPLE, "missing.pdf", MISMATCH], 2, id="one that cannot be read"),
])
def test_the_exit_status_is_the_worst_file_s(files, status):
    run = run_module(*files)
    assert run.returncode == status
    assert len(run.stdout.splitlines()) == sum(1 for f in files if f != "missing.pdf")
    assert ("missing.pdf" in run.stderr) == (status == 2)


@pytest.mark.skipif("PDFXMP_CLI" not in os.environ, reason="needs the program (PDFXMP_CLI)")
@pytest.mark.parametrize("mode", [None, "1b"])
def test_each_record_is_the_command_line_s(mode):
    files = sorted(CLI_DATA.glob("*.pdf")) + [SAMPLE]
    option = ["--mode", mode] if mode else []
    ours = run_module("--json", *option, *files).stdout.splitlines()
    theirs = subprocess.run([os.environ["PDFXMP_CLI"], "validate", "--json-lines", *option,
                             *map(str, files)], capture_output=True, text=True,
                            check=False).stdout.splitlines()[:-1]  # the last line sums up
    assert len(ours) == len(theirs) == len(files)
    for line, expected in zip(ours, theirs):
        record = json.loads(line)
        program = json.loads(expected)
        del program["format"], program["command"]
        assert record == program
