#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into DIR/packet, DIR/validate, DIR/info and
DIR/decode, made from the packets, templates and PDFs under tests/data. Usage: make-corpus.py
DIR"""
import pathlib
import re
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "tests" / "data"
KEYS = ["Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate", "ModDate"]


def packets():
    """Packet files, templates, and the XMP packets stored uncompressed in the test PDFs."""
    for path in sorted(DATA.rglob("*.xmp")) + sorted(DATA.rglob("*.xml")):
        yield path.stem, path.read_bytes()
    yield "resources_metadata", (ROOT / "resources" / "metadata.xml").read_bytes()
    for path in sorted(DATA.rglob("*.pdf")):
        for i, found in enumerate(re.finditer(rb"<\?xpacket begin.*?<\?xpacket end[^>]*>",
                                              path.read_bytes(), re.S)):
            yield f"{path.stem}_{i}", found.group(0)


def info_strings():
    """The literal strings of the /Info keys found in the test PDFs."""
    values = {}
    for path in sorted(DATA.rglob("*.pdf")):
        for key in KEYS:
            for found in re.finditer(rb"/" + key.encode() + rb"\s*\(((?:[^()\\]|\\.)*)\)",
                                     path.read_bytes()):
                values.setdefault(key, found.group(1))
    return values


def info_input(shape, unicode, values):
    data = bytes([shape, unicode])
    for value in values:
        data += bytes([min(len(value), 255)]) + value[:255]
    return data


def info_seeds():
    found = info_strings()
    base = [found.get(k, b"") for k in KEYS]
    utf16 = [v.decode("latin-1").encode("utf-16-be") for v in base]
    dates = [b"D:20200102030405Z", b"D:20200102030405+01'00'", b"D:2020", b"2020-01-02"]
    # The first byte also picks the check (agreement, or a second sync): each seed for both.
    for check in range(2):
        for shape in range(5):
            first = shape + 5 * check
            yield f"shape{shape}_check{check}", info_input(first, 0, base)
            yield f"shape{shape}_utf16_check{check}", info_input(first, 0x3F, utf16)
        for i, date in enumerate(dates):
            yield f"date{i}_check{check}", info_input(2 + 5 * check, 0, base[:6] + [date, date])


def decode_seeds():
    for name, packet in packets():
        yield f"{name}_flate", bytes([1, 0, 0, 0, 0, 1, 3, 1]) + zlib.compress(packet)
        yield f"{name}_hex", bytes([1, 1, 0, 0, 0, 1, 3, 1]) + packet.hex().encode() + b">"
        # Flate behind ASCIIHex, PNG Up predictor over rows of 7 * 2 - 3 = 11 bytes.
        rows = b"".join(b"\x02" + packet[i:i + 11] for i in range(0, len(packet), 11))
        yield f"{name}_png", bytes([0x0E, 1, 0, 0, 4, 1, 3, 2]) + zlib.compress(rows).hex().encode()


def validate_seeds():
    """Each packet in a part 1 and a part 2 mode, with fixing on and off (the first byte)."""
    for name, packet in packets():
        for mode in (0, 2, 8, 10):
            yield f"{name}_{mode}", bytes([mode]) + packet


def main():
    out = pathlib.Path(sys.argv[1])
    for target, seeds in (("packet", packets()), ("validate", validate_seeds()),
                          ("info", info_seeds()), ("decode", decode_seeds())):
        folder = out / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds:
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
