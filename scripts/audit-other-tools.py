#!/usr/bin/python3
"""Runs every pdfxmp command on files other tools wrote, and judges the results with those tools.

Usage: scripts/audit-other-tools.py [--keep DIR] [PDFXMP [FILE_OR_FOLDER...]]

PDFXMP defaults to build/ci/cli/pdfxmp. The inputs are made in a scratch folder by the tools
that are installed (each one absent is skipped): pikepdf (custom namespaces, lists, language
alternatives, structures, qualifiers, a split PDF/A identification), exiftool (XMP-dc, xmp,
pdf, xmpMM and custom tags, written as its incremental updates), Ghostscript (-dPDFA=1, 2, 3)
and qpdf (object streams, linearized, encrypted with an empty user password); the PDF files of
each FILE_OR_FOLDER given are added to them.

Each file goes through show --json, show --all, get, validate, then sync, regen, fix in the
mode of its own claim and in 2b, set of a list item and of another property, sync
--incremental and revert. What is judged: every XMP property of the packet before (read with
pikepdf and Python's XML parser, in a form that does not depend on how it is written) is in
the written packet with the same value and kind unless the command's change list names it, and
nothing appears unnamed; the same for the /Info dictionary; qpdf --check passes on what it
passed before; pikepdf still opens the packet; an exit status of 2 leaves no output and 0 or 1
leaves one; a second sync --check after sync finds the file in step; revert gives back the
input's bytes; the verdict of a fixed file agrees with fix's exit status. Prints one line per
finding and exits 1 when there is one. A measurement, not a test.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
ARC = "http://example.org/archive/ns/"
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

try:
    import pikepdf
    from pikepdf import Name
except ImportError:
    pikepdf = None

RAW_DESCRIPTION = f"""<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/"
  xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:xmpidq="http://ns.adobe.com/xmp/Identifier/qual/1.0/"
  xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/" xmlns:stRef="http://ns.adobe.com/xap/1.0/sType/ResourceRef#"
  xmlns:xmpRights="http://ns.adobe.com/xap/1.0/rights/" xmlns:arc="{ARC}">
 <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Raw</rdf:li><rdf:li xml:lang="de">Roh</rdf:li></rdf:Alt></dc:title>
 <dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bob</rdf:li></rdf:Seq></dc:creator>
 <dc:subject><rdf:Bag><rdf:li>one</rdf:li><rdf:li>two</rdf:li></rdf:Bag></dc:subject>
 <xmp:Identifier><rdf:Bag><rdf:li rdf:parseType="Resource"><rdf:value>10.1/x</rdf:value>
   <xmpidq:Scheme>DOI</xmpidq:Scheme></rdf:li></rdf:Bag></xmp:Identifier>
 <xmpMM:DerivedFrom rdf:parseType="Resource"><stRef:documentID>uuid:a</stRef:documentID></xmpMM:DerivedFrom>
 <xmpRights:WebStatement rdf:resource="http://example.org/rights"/>
 <arc:ShelfMark>A-12</arc:ShelfMark><arc:Boxes><rdf:Bag><rdf:li>1</rdf:li></rdf:Bag></arc:Boxes>
 <arc:Place rdf:parseType="Resource"><arc:City>Bern</arc:City></arc:Place>
</rdf:Description>
<rdf:Description rdf:about="" xmlns:arc2="http://example.org/other/" arc2:Attr="v"/>"""


def run(args):
    try:
        r = subprocess.run(args, capture_output=True, text=True, errors="replace", timeout=300)
        return r.returncode, r.stdout, r.stderr
    except (OSError, subprocess.TimeoutExpired) as error:
        return 999, "", str(error)


def have(program):
    return shutil.which(program) is not None


def blank_pdf(path, info):
    pdf = pikepdf.new()
    pdf.add_blank_page(page_size=(200, 200))
    for key, value in info.items():
        pdf.docinfo[Name(key)] = value
    return pdf


def make_pikepdf_inputs(folder):
    pdf = blank_pdf(f"{folder}/pk_lists.pdf", {"/Title": "Info title"})
    with pdf.open_metadata() as meta:
        meta["dc:title"] = "Pike title"
        meta["dc:creator"] = ["Ann", "Bob"]
        meta["dc:subject"] = {"alpha", "beta"}
        meta[f"{{{ARC}}}ShelfMark"] = "B-7"
        meta["pdfaid:part"] = "2"
        meta["pdfaid:conformance"] = "B"
    pdf.save(f"{folder}/pk_lists.pdf")
    packet = ('<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta xmlns:x="adobe:ns:meta/">'
              f'<rdf:RDF xmlns:rdf="{RDF}">{RAW_DESCRIPTION}</rdf:RDF></x:xmpmeta>'
              + (" " * 99 + "\n") * 20 + '<?xpacket end="w"?>')
    pdf = blank_pdf(f"{folder}/pk_raw.pdf", {"/Title": "Raw", "/Author": "Ann; Bob"})
    pdf.Root.Metadata = pdf.make_stream(packet.encode(), Type=Name.Metadata, Subtype=Name.XML)
    pdf.save(f"{folder}/pk_raw.pdf", fix_metadata_version=False)


def make_exiftool_inputs(folder):
    config = f"{folder}/../exiftool.config"
    with open(config, "w") as f:
        f.write("%Image::ExifTool::UserDefined = ('Image::ExifTool::XMP::Main' => { arc => {"
                " SubDirectory => { TagTable => 'Image::ExifTool::UserDefined::arc' } } });\n"
                "%Image::ExifTool::UserDefined::arc = ( GROUPS => { 0 => 'XMP', 1 => 'XMP-arc' },"
                f" NAMESPACE => {{ 'arc' => '{ARC}' }}, WRITABLE => 'string', ShelfMark => {{ }},"
                " Boxes => { List => 'Bag' }, Note => { Writable => 'lang-alt' } );\n1;\n")
    path = f"{folder}/ex_tags.pdf"
    blank_pdf(path, {"/Title": "Before", "/Producer": "pikepdf"}).save(path)
    run(["exiftool", "-config", config, "-overwrite_original", "-XMP-dc:Title=Exif",
         "-XMP-dc:Title-de=Exif de", "-XMP-dc:Creator+=Ann", "-XMP-dc:Creator+=Bob",
         "-XMP-dc:Subject+=s1", "-XMP-dc:Description-fr=fr", "-XMP-xmpRights:Marked=True",
         "-XMP-xmp:Rating=4", "-XMP-xmp:CreateDate=2021:02:03 04:05:06+02:00",
         "-XMP-pdf:Keywords=k1, k2", "-XMP-xmpMM:HistoryAction=created", "-XMP-arc:ShelfMark=E-5",
         "-XMP-arc:Boxes+=b1", "-XMP-arc:Note-en=note", "-PDF:Author=Ann; Bob", path])
    shutil.copy(path, f"{folder}/ex_twice.pdf")
    run(["exiftool", "-config", config, "-overwrite_original", "-XMP-dc:Title=Second",
         f"{folder}/ex_twice.pdf"])


def make_ghostscript_inputs(folder):
    page = f"{folder}/../page.ps"
    with open(page, "w") as f:
        f.write("%!PS\n/Helvetica findfont 12 scalefont setfont 20 100 moveto (Archive) show\n"
                "[ /Title (GS Title) /Author (GS Author) /Keywords (a, b) /DOCINFO pdfmark\nshowpage\n")
    for part in ("1", "2", "3"):
        run(["gs", "-q", "-dBATCH", "-dNOPAUSE", f"-dPDFA={part}", "-dPDFACompatibilityPolicy=1",
             "-sColorConversionStrategy=RGB", "-sDEVICE=pdfwrite",
             f"-sOutputFile={folder}/gs_pdfa{part}.pdf", page])


def make_qpdf_inputs(folder, source):
    run(["qpdf", "--object-streams=generate", source, f"{folder}/q_objstm.pdf"])
    run(["qpdf", "--linearize", source, f"{folder}/q_linear.pdf"])
    run(["qpdf", "--encrypt", "", "owner", "256", "--", source, f"{folder}/q_aes256.pdf"])
    run(["qpdf", "--allow-weak-crypto", "--encrypt", "", "owner", "128", "--use-aes=n", "--",
         source, f"{folder}/q_rc4.pdf"])


def make_inputs(folder):
    os.makedirs(folder)
    if pikepdf is not None:
        make_pikepdf_inputs(folder)
    if pikepdf is not None and have("exiftool"):
        make_exiftool_inputs(folder)
    if have("gs"):
        make_ghostscript_inputs(folder)
    if have("qpdf") and os.path.exists(f"{folder}/pk_raw.pdf"):
        make_qpdf_inputs(folder, f"{folder}/pk_raw.pdf")
    return sorted(os.path.join(folder, name) for name in os.listdir(folder))


def packet_of(path):
    try:
        with pikepdf.open(path) as pdf:
            stream = pdf.Root.get("/Metadata")
            return stream.read_bytes() if stream is not None else b""
    except Exception:  # a file pikepdf cannot read is judged by the other readers
        return None


def info_of(path):
    try:
        with pikepdf.open(path) as pdf:
            return {str(k): str(v) for k, v in pdf.docinfo.items()}
    except Exception:
        return None


def value_of(element):
    """A property's value as its kind and content, whatever form it is written in."""
    if element.get(f"{{{RDF}}}resource") is not None:
        return ("text", element.get(f"{{{RDF}}}resource"))
    children = list(element)
    fields = {k: ("text", v) for k, v in element.attrib.items()
              if not k.startswith(f"{{{RDF}}}") and k != XML_LANG}
    if len(children) == 1 and children[0].tag in (f"{{{RDF}}}{k}" for k in ("Bag", "Seq", "Alt")):
        return (children[0].tag, tuple((li.get(XML_LANG), value_of(li)) for li in children[0]))
    if len(children) == 1 and children[0].tag == f"{{{RDF}}}Description":
        return value_of(children[0])
    if children or fields or element.get(f"{{{RDF}}}parseType") == "Resource":
        fields.update({c.tag: value_of(c) for c in children})
        return ("struct", tuple(sorted(fields.items())))
    return ("text", element.text or "")


def properties_of(packet):
    """Every top-level property by {namespace}name, or None when the packet is no XML."""
    if not packet:
        return {}
    try:
        root = ET.fromstring(re.sub(rb"<\?xpacket[^>]*\?>", b"", packet).strip())
    except ET.ParseError:
        return None
    found = {}
    for rdf in [root] if root.tag == f"{{{RDF}}}RDF" else root.iter(f"{{{RDF}}}RDF"):
        for description in rdf.findall(f"{{{RDF}}}Description"):
            for key, value in description.attrib.items():
                if not key.startswith(f"{{{RDF}}}"):
                    found.setdefault(key, []).append(("text", value))
            for element in description:
                found.setdefault(element.tag, []).append(value_of(element))
    return found


def named_properties(record, packets):
    """The properties the command's record names, as {namespace}name."""
    namespaces = {"pdfaid": "http://www.aiim.org/pdfa/ns/id/"}
    for packet in packets:
        for prefix, uri in re.findall(rb'xmlns:([\w.-]+)\s*=\s*["\']([^"\']*)', packet or b""):
            namespaces.setdefault(prefix.decode(), uri.decode())
    names = [c.get("name") or "" for c in record.get("changes") or [] if c.get("in") != "info"]
    names += [c.get("name") or "" for c in record.get("packetChanges") or []]
    names += [p.get("name") or "" for p in record.get("properties") or []]
    if any(c.get("field") == "pdfa" for c in record.get("changes") or []):
        names += ["pdfaid:part", "pdfaid:conformance", "pdfaid:rev"]
    named = set()
    for name in names:
        prefix, _, local = re.split(r"[\[/]", name)[0].partition(":")
        named.add(f"{{{namespaces.get(prefix, prefix)}}}{local}")
    return named


def compare_packets(before, after, record, note):
    old, new = properties_of(before), properties_of(after)
    # A packet built anew (none before, or an unreadable one replaced) is the template's.
    if not old or record.get("droppedPacket"):
        return
    if new is None:
        note("the written packet is no XML")
        return
    named = named_properties(record, [before, after])
    for key in sorted(set(old) | set(new)):
        if key in named or sorted(map(repr, old.get(key, []))) == sorted(map(repr, new.get(key, []))):
            continue
        note(f"{key}: {str(old.get(key))[:120]} -> {str(new.get(key))[:120]}, not named")


def compare_info(before, after, record, note):
    if before is None or after is None:
        return
    changes = record.get("changes") or []
    if any(c.get("field") == "dictionary" for c in changes):
        return
    named = {"/" + (c.get("name") or "") for c in changes if c.get("in") == "info"}
    for key in sorted(set(before) | set(after)):
        if key not in named and before.get(key) != after.get(key):
            note(f"/Info {key}: {before.get(key)} -> {after.get(key)}, not named")


def writing_commands(path, claim):
    commands = [("sync", ["sync"]), ("regen", ["regen"]), ("fix 2b", ["fix", "--mode", "2b"]),
                ("set a list item", ["set", "dc:subject+=audit"]),
                ("set a property", ["set", "photoshop:Headline=audit"]),
                ("sync --incremental", ["sync", "--incremental"])]
    if claim and claim != "2b":
        commands.append((f"fix {claim}", ["fix", "--mode", claim]))
    return [(name, [args[0], path] + args[1:]) for name, args in commands]


def first_record(text):
    try:
        return json.loads(text)["files"][0]
    except (ValueError, KeyError, IndexError):
        return None


def judge_output(pdfxmp, path, name, args, out, before, note):
    code, text, err = run([pdfxmp] + args + ["-o", out, "--json"])
    record = first_record(text)
    written = os.path.exists(out)
    if record is None or code > 2:
        note(f"exit {code}, no JSON record: {err.strip()[:200]}")
        return
    # A packet left alone (exit 1) gets no output; any other exit 0 or 1 writes one.
    if (code == 2 and written) or (code < 2 and not written and not record.get("leftAlone")):
        note(f"exit {code} but {'an' if written else 'no'} output")
    if not written:
        return
    checked = run(["qpdf", "--check", out])[0] if have("qpdf") else 0
    if checked == 2 and before["qpdf"] != 2:
        note("qpdf --check fails on the output")
    compare_packets(before["packet"], packet_of(out), record, note)
    compare_info(before["info"], info_of(out), record, note)
    if name == "sync" and code == 0 and run([pdfxmp, "sync", out, "--check"])[0] != 0:
        note("a second sync --check finds the output out of step")
    if name.startswith("fix"):
        verdict = (first_record(run([pdfxmp, "validate", "--mode", args[3], "--json", out])[1])
                   or {}).get("verdict") or {}
        if (code == 0) != bool(verdict.get("passed")):
            note(f"fix exited {code}, the written file's verdict is passed={verdict.get('passed')}")
    original = open(path, "rb").read()
    updated = open(out, "rb").read()
    # Only an update appended to the input's bytes can be reverted (a damaged file is rewritten).
    if name == "sync --incremental" and len(updated) > len(original) and updated.startswith(original):
        reverted = out + ".reverted.pdf"
        run([pdfxmp, "revert", out, "-o", reverted])
        if not os.path.exists(reverted) or open(reverted, "rb").read() != original:
            note("revert does not give back the input's bytes")


def audit_file(pdfxmp, path, scratch, notes):
    def noter(command):
        return lambda what: notes.append(f"{path}: {command}: {what}")
    for args in (["show", "--json"], ["show", "--all", "--json"], ["validate", "--json"],
                 ["get", "--json"]):
        code, text, err = run([pdfxmp] + args + [path] + (["dc:title"] if args[0] == "get" else []))
        if code > 2 or first_record(text) is None:
            noter(" ".join(args))(f"exit {code}: {err.strip()[:200]}")
    verdict = (first_record(run([pdfxmp, "validate", "--json", path])[1]) or {}).get("verdict") or {}
    claim = verdict.get("mode") if verdict.get("modeFrom") == "file" else None
    before = {"packet": packet_of(path), "info": info_of(path),
              "qpdf": run(["qpdf", "--check", path])[0] if have("qpdf") else 0}
    for index, (name, args) in enumerate(writing_commands(path, claim)):
        out = os.path.join(scratch, f"out{index}.pdf")
        judge_output(pdfxmp, path, name, args, out, before, noter(name))
    if run([pdfxmp, "revert", path, "-o", os.path.join(scratch, "reverted.pdf")])[0] == 0:
        noter("revert")("exit 0 on a file pdfxmp never updated")


def input_files(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for folder, _, names in sorted(os.walk(argument)):
                yield from (os.path.join(folder, n) for n in sorted(names) if n.lower().endswith(".pdf"))
        else:
            yield argument


def main(argv):
    keep = None
    if argv[:1] == ["--keep"]:
        keep, argv = argv[1], argv[2:]
    pdfxmp = argv[0] if argv else os.path.join(SOURCE, "build/ci/cli/pdfxmp")
    if pikepdf is None:
        print("skipped: pikepdf is not installed (it reads the packets)")
        return 0
    work = keep or tempfile.mkdtemp(prefix="pdfxmp-audit-")
    files = make_inputs(os.path.join(work, "inputs")) + list(input_files(argv[1:]))
    notes = []
    for index, path in enumerate(files):
        scratch = os.path.join(work, f"out{index:05d}")
        os.makedirs(scratch, exist_ok=True)
        audit_file(pdfxmp, path, scratch, notes)
        if keep is None:
            shutil.rmtree(scratch)
    if keep is None:
        shutil.rmtree(work)
    print("\n".join(notes))
    print(f"{len(files)} files, {len(notes)} findings")
    return 1 if notes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
