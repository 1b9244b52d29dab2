#!/usr/bin/env python3
"""Measures pdfxmp validate against a corpus of PDF/A test files with known verdicts.

Usage: validate_corpus.py [--fix | --claim] [PDFXMP [CORPUS]]

PDFXMP defaults to build/ci/cli/pdfxmp, CORPUS to ../shared/corpus (relative to the source
tree). The corpus's MANIFEST.tsv names each file with its PDF/A part and level, the clause it
tests and whether it is expected to pass or fail. Every file is validated in the mode of its
part and level; the table gives, per clause, on how many files the verdict agrees, and the
files where it does not follow, with the findings that decided. With --fix it measures fix
instead: every file expected to fail is fixed in its mode, the written file validated again,
and the files that still fail are listed with what remains. With --claim every file is validated
without --mode, in the mode of its own PDF/A identification, and the table says on how many the
verdict still agrees with its folder's. The PDF/A-4 corpus is measured the same way
(CORPUS ../shared/corpus-pdfa4). A measurement, not a test: it prints "skipped" and exits 0
when the corpus is absent.
"""
import collections
import csv
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
BATCH = 50


def arguments():
    args = [a for a in sys.argv[1:] if a not in ("--fix", "--claim")]
    pdfxmp = args[0] if len(args) > 0 else os.path.join(SOURCE, "build/ci/cli/pdfxmp")
    corpus = args[1] if len(args) > 1 else os.path.join(SOURCE, "..", "shared", "corpus")
    return pdfxmp, corpus, "--fix" in sys.argv[1:], "--claim" in sys.argv[1:]


def manifest(corpus):
    with open(os.path.join(corpus, "MANIFEST.tsv"), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def validate(pdfxmp, mode, paths):
    """The JSON file objects of validating `paths` in `mode` (None: each file's own), by path."""
    results = {}
    for start in range(0, len(paths), BATCH):
        chunk = paths[start:start + BATCH]
        given = ["--mode", mode] if mode is not None else []
        done = subprocess.run([pdfxmp, "validate", "--json"] + given + chunk,
                              capture_output=True)
        if done.returncode not in (0, 1, 2):
            raise SystemExit(f"pdfxmp stopped with status {done.returncode}: {done.stderr[-300:]!r}")
        for item in json.loads(done.stdout)["files"]:
            results[item["file"]] = item
    return results


def verdict(result):
    if "error" in result:
        return "error"
    return "pass" if result["verdict"]["passed"] else "fail"


def deciding(result):
    """What made the verdict: the severity-2 findings, or the reason."""
    if "error" in result:
        return result["error"]
    if result["verdict"]["reason"]:
        return result["verdict"]["reason"]
    errors = [f["message"].replace("PDFA_LOG_MSG_", "") + "(" + ", ".join(a or "" for a in f["arguments"]) + ")"
              for f in result["findings"] if f["severity"] >= 2]
    return "; ".join(errors)[:300] or "no finding of severity 2"


def fix_one(pdfxmp, row, out):
    """What remains after fixing the file of `row`: empty when the written file is clean."""
    mode = row["pdfa_part"] + row["level"]
    # The previous file's output must not stand in for a file fix leaves alone.
    if os.path.exists(out):
        os.remove(out)
    done = subprocess.run([pdfxmp, "fix", "--json", row["full"], "--mode", mode, "-o", out],
                          capture_output=True)
    if done.returncode not in (0, 1):
        return f"fix stopped with status {done.returncode}: {done.stderr[-200:]!r}"
    if not os.path.exists(out):
        record = json.loads(done.stdout)["files"][0]
        return "nothing written: " + str(record.get("leftAlone") or record.get("error") or "")[:200]
    checked = validate(pdfxmp, mode, [out])[out]
    return "" if verdict(checked) == "pass" else deciding(checked)


def measure_fix(pdfxmp, rows):
    failing = [r for r in rows if r["expected"] == "fail"]
    left = []
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "fixed.pdf")
        for row in failing:
            remains = fix_one(pdfxmp, row, out)
            if remains:
                left.append((row, remains))
    print(f"fix: {len(failing) - len(left)} of {len(failing)} fail files validate clean afterwards")
    for row, remains in left:
        print(f"  [{row['pdfa_part']}{row['level']} {row['clause']}] {os.path.basename(row['path'])}")
        print(f"      remains: {remains}")
    return 0


def main():
    pdfxmp, corpus, fix, claim = arguments()
    if not os.path.isfile(os.path.join(corpus, "MANIFEST.tsv")):
        print(f"skipped: no corpus at {corpus}")
        return 0
    rows = manifest(corpus)
    for row in rows:
        row["full"] = os.path.join(corpus, row["path"])
    if fix:
        return measure_fix(pdfxmp, rows)
    by_mode = collections.defaultdict(list)
    for row in rows:
        by_mode[row["pdfa_part"] + row["level"]].append(row)
    results = {}
    for mode, mode_rows in sorted(by_mode.items()):
        results.update(validate(pdfxmp, None if claim else mode, [r["full"] for r in mode_rows]))
    table = collections.OrderedDict()
    disagreements = []
    for row in sorted(rows, key=lambda r: (r["pdfa_part"], r["clause"], r["path"])):
        key = (row["pdfa_part"] + row["level"], row["clause"])
        agree, total = table.get(key, (0, 0))
        got = verdict(results[row["full"]])
        same = got == row["expected"]
        table[key] = (agree + same, total + 1)
        if not same:
            disagreements.append((row, got, deciding(results[row["full"]])))
    print(f"{'mode':5} {'clause':12} {'agree':>5} / {'files':<5}")
    agree_all = total_all = 0
    for (mode, clause), (agree, total) in table.items():
        print(f"{mode:5} {clause:12} {agree:5} / {total:<5}")
        agree_all += agree
        total_all += total
    print(f"{'all':5} {'':12} {agree_all:5} / {total_all:<5}")
    print()
    print(f"{len(disagreements)} files where the verdict disagrees:")
    for row, got, why in disagreements:
        print(f"  [{row['pdfa_part']}{row['level']} {row['clause']}] expected {row['expected']}, got {got}: "
              f"{os.path.basename(row['path'])}")
        if row.get("what_it_checks"):
            print(f"      checks: {row['what_it_checks'][:160]}")
        if claim:
            print(f"      mode:   {results[row['full']].get('verdict', {}).get('mode')} (the file's claim)")
        print(f"      found:  {why}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
