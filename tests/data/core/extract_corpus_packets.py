#!/usr/bin/python3
# Extracts the metadata streams of four veraPDF corpus files (UTF-16 and UTF-32 packets) into
# the .xmp files beside this script. Run from the repository with ../shared present:
#   /usr/bin/python3 tests/data/core/extract_corpus_packets.py
import os
import pikepdf

here = os.path.dirname(os.path.abspath(__file__))
folder = os.path.join(here, "../../../../shared/corpus/PDF_A-1b/6.7 Metadata/6.7.9 Validation")
files = {
    "packet_utf16le_nobom.xmp": "veraPDF test suite 6-7-9-t04-pass-e.pdf",
    "packet_utf16be_bom.xmp": "veraPDF test suite 6-7-9-t04-pass-l.pdf",
    "packet_utf32le_nobom.xmp": "veraPDF test suite 6-7-9-t04-pass-m.pdf",
    "packet_utf32be_bom.xmp": "veraPDF test suite 6-7-9-t04-pass-s.pdf",
}
for target, source in files.items():
    with pikepdf.open(os.path.join(folder, source)) as pdf:
        with open(os.path.join(here, target), "wb") as out:
            out.write(pdf.Root.Metadata.read_bytes())
