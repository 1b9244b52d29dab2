"""python3 -m pdfxmp validate [--mode M] [--json] FILE...: one verdict line per file (or one JSON
record per line), exit status 0 when every file passes, 1 when one fails, 2 when one cannot
be read, as the command line's validate."""

import argparse
import json
import sys

import pdfxmp


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m pdfxmp")
    commands = parser.add_subparsers(dest="command", required=True)
    validate = commands.add_parser("validate", help="validate the PDF/A metadata of each file")
    validate.add_argument("--mode", help="1b, 1a, 2b, 2a, 2u, 3b, 3a or 3u (default: the file's)")
    validate.add_argument("--json", action="store_true", help="one JSON record per line")
    validate.add_argument("files", nargs="+", metavar="FILE")
    options = parser.parse_args(argv)
    status = 0
    for path in options.files:
        try:
            with pdfxmp.open(path) as document:
                report = document.validate(options.mode)
        except pdfxmp.Error as error:
            print(f"pdfxmp: error: {error}", file=sys.stderr)
            status = 2
            continue
        verdict = report["verdict"]
        if options.json:
            print(json.dumps(report, ensure_ascii=False))
        else:
            print(f"{path}: {verdict['text']}")
        if not verdict["passed"]:
            status = max(status, 1)
    return status


if __name__ == "__main__":
    sys.exit(main())
