#!/usr/bin/python3
"""Validates the --json output of every pdfxmp command against docs/pdfxmp-output.schema.json.

Usage: check_json_schema.py PDFXMP SCHEMA FOLDER...

Every PDF under the folders goes through each command named in `pdfxmp --help`: the reading
commands over all files in one run, the writing ones in place over copies; a missing file and
standard input are added, so that the error object and "-" are checked too. The reading
commands and sync also run with --json-lines, each line checked against #/$defs/jsonLine and
the last one required to be the summary. Exits 77 (skipped) when jsonschema is not installed.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed")
    sys.exit(77)


def commands(pdfxmp):
    """The commands listed in the program's help, and whether each writes a document."""
    text = subprocess.run([pdfxmp, "--help"], capture_output=True, text=True, check=True).stdout
    listed = text.split("Commands:\n", 1)[1].split("\n\n", 1)[0]
    names = [line.split()[0] for line in listed.splitlines() if line.strip()]
    result = []
    for name in names:
        help_text = subprocess.run([pdfxmp, name, "--help"], capture_output=True, text=True).stdout
        result.append((name, "--in-place" in help_text, "--force" in help_text))
    return result


def pdfs(folders):
    found = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            found += [os.path.join(root, f) for f in files if f.endswith(".pdf")]
    return sorted(found)


def run(pdfxmp, args, stdin=None, lines=False):
    done = subprocess.run([pdfxmp] + args, capture_output=True, input=stdin)
    if done.returncode not in (0, 1, 2):
        raise SystemExit(f"{args[0]}: exit status {done.returncode}: {done.stderr[-500:]!r}")
    if lines:
        return [json.loads(line) for line in done.stdout.splitlines()], done.returncode
    return json.loads(done.stdout)


def check_lines(line_validator, name, records, status, files):
    """The JSON Lines of one run: every line valid, one per file, the summary last and true."""
    for record in records:
        errors = list(line_validator.iter_errors(record))
        for error in errors[:5]:
            print(f"{name} --json-lines: {list(error.path)}: {error.message[:300]}")
        if errors:
            return False
    summary = records[-1].get("summary")
    if summary is None or [r["file"] for r in records[:-1]] != files:
        print(f"{name} --json-lines: not one line per file then the summary")
        return False
    if summary["files"] != len(files) or summary["exitStatus"] != status:
        print(f"{name} --json-lines: the summary {summary} does not match the run")
        return False
    return True


# Options a command needs to do its work rather than refuse, and the arguments after FILE of
# the commands that take one FILE and arguments (run on a sample of the files, one at a time).
NEEDED_OPTIONS = {"fix": ["--mode", "2b"]}
ARGUMENTS = {"get": ["dc:title", "xmp:CreateDate", "nobody:thing", "dc:creator", "dc:subject",
                     "xmpMM:DerivedFrom", "xmpMM:History"],
             "set": ["dc:title=T", "xmp:ModifyDate=D:20240301120000+01'00'", "pdf:Keywords=",
                     "dc:subject+=k", "dc:title[de]=Titel"]}
# Further runs of a reading command over all the files, with these options.
VARIANTS = {"show": [["--all"], ["--raw"]]}
SAMPLE = 25


def main():
    pdfxmp, schema_path = sys.argv[1], sys.argv[2]
    files = pdfs(f for f in sys.argv[3:] if os.path.isdir(f))
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft202012Validator(schema)
    line_validator = jsonschema.Draft202012Validator(
        {"$defs": schema["$defs"], "$ref": "#/$defs/jsonLine"})
    first = open(files[0], "rb").read()
    checked = 0
    with tempfile.TemporaryDirectory() as scratch:
        for name, writes, forces in commands(pdfxmp):
            outputs = []
            needed = NEEDED_OPTIONS.get(name, [])
            if name in ARGUMENTS:
                for i, path in enumerate(files[:SAMPLE]):
                    target = ["-o", os.path.join(scratch, f"{name}-{i}.pdf")] if writes else []
                    outputs.append(run(pdfxmp, [name, "--json", path] + ARGUMENTS[name] + target))
            elif writes:
                copies = []
                for i, path in enumerate(files):
                    copies.append(os.path.join(scratch, f"{name}-{i}.pdf"))
                    shutil.copyfile(path, copies[-1])
                if name == "revert":
                    # Updates of pdfxmp's to remove, on the files that can take one.
                    run(pdfxmp, ["sync", "--json", "--incremental", "--in-place"] + copies)
                force = ["--force"] if forces else []
                outputs.append(run(pdfxmp, [name, "--json"] + force + ["--in-place"] + needed + copies
                                   + [os.path.join(scratch, "missing.pdf")]))
                outputs.append(run(pdfxmp, [name, "--json", "-"] + needed
                                   + ["-o", os.path.join(scratch, "out.pdf")], first))
            else:
                outputs.append(run(pdfxmp, [name, "--json"] + files + ["missing.pdf"]))
                outputs.append(run(pdfxmp, [name, "--json", "-"], first))
                for options in VARIANTS.get(name, []):
                    outputs.append(run(pdfxmp, [name, "--json"] + options + files))
            if name in ARGUMENTS or (writes and name != "sync"):
                pass
            else:
                listed = files + ["missing.pdf"]
                args = [name, "--json-lines"] + listed
                if writes:
                    listed = outputs[0]["files"] and [c["file"] for c in outputs[0]["files"]]
                    args = [name, "--json-lines", "--in-place"] + listed
                records, status = run(pdfxmp, args, lines=True)
                if not check_lines(line_validator, name, records, status, listed):
                    return 1
            for output in outputs:
                errors = sorted(validator.iter_errors(output), key=lambda e: list(e.path))
                for error in errors[:5]:
                    print(f"{name}: {list(error.path)}: {error.message[:300]}")
                if errors:
                    return 1
                if output["command"] != name:
                    print(f"{name}: the output names the command {output['command']!r}")
                    return 1
                checked += len(output["files"])
    print(f"{checked} file results valid against {schema_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
