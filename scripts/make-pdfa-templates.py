#!/usr/bin/env python3
"""Writes resources/PDFA_XMP_1.xml, PDFA_XMP_2.xml, PDFA_XMP_3.xml and PDFA_XMP_4.xml.

The property tables (schemas, properties, value types, categories, which PDF/A part
predefines what, the closed value lists) are read from the compiled reference of the PDF/A
predefined XMP schemas (ISO 19005-1 with the XMP Specification of January 2004; ISO 19005-2
and -3 with the XMP Specification of September 2005), given as the first argument. The
structured value types and the validation rules are written out below. PDF/A-4 predefines no
schema tables (any well-formed XMP property is allowed there), so its template holds the
identification schema alone, written out below too.

Usage: scripts/make-pdfa-templates.py REFERENCE.md [OUTPUT_DIR]
"""
import html
import re
import sys
from pathlib import Path

RDF_NS = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
VALIDATE_NS = "http://ns.pdfxmp.invalid/pdfaValidate/1.0/"
CONTAINER_NS = {
    "pdfaExtension": "http://www.aiim.org/pdfa/ns/extension/",
    "pdfaSchema": "http://www.aiim.org/pdfa/ns/schema#",
    "pdfaProperty": "http://www.aiim.org/pdfa/ns/property#",
    "pdfaType": "http://www.aiim.org/pdfa/ns/type#",
    "pdfaField": "http://www.aiim.org/pdfa/ns/field#",
}

# Where each rule comes from, per part: the predefined-or-embedded rule, the identification
# schema, and the extension schema containers.
CLAUSES = {
    1: {"standard": "ISO 19005-1", "schemas": "6.7.9", "pdfaid": "6.7.11", "containers": "6.7.8"},
    2: {"standard": "ISO 19005-2", "schemas": "6.6.2.3.1", "pdfaid": "6.6.4",
        "containers": "6.6.2.3.3"},
    3: {"standard": "ISO 19005-3", "schemas": "6.6.2.3.1", "pdfaid": "6.6.4",
        "containers": "6.6.2.3.3"},
    4: {"standard": "ISO 19005-4", "pdfaid": "6.7.3"},
}

# The PDF/A-4 identification: part 4, the four-digit year of the revision, and the conformance
# letter of the E and F levels (the validator pins the mode's letter, and for the base level
# forbids the property). (local name, value type, rules).
PART4_PDFAID = [
    ("part", "Integer", [("status", "required"), ("default", "4"), ("constraint", "^4$")]),
    ("rev", "Integer", [("status", "required"), ("default", "2020"),
                        ("constraint", "[1000,9999]")]),
    ("conformance", "closed Choice of Text", [("status", "required"), ("constraint", "^E|F$")]),
    ("amd", "Text", []),
    ("corr", "Text", []),
]

# Value type texts of the tables rewritten in the validator's grammar: lower-case choice
# words, "of" after "Choice", and types the grammar cannot express read as their nearest form
# (a closed choice over a whole sequence is a plain sequence; ToneCurve's points are texts).
TYPE_REWRITES = {
    "Closed Choice of Integer": "closed Choice of Integer",
    "Closed Choice of Text": "closed Choice of Text",
    "Closed Choice of seq Integer": "seq Integer",
    "Closed Choice Text": "closed Choice of Text",
    "Choice Text": "open Choice of Text",
    "Seq of points (Integer, Integer)": "seq Text",
    "bag open Choice": "bag open Choice of Text",
    "Text (a closed choice)": "closed Choice of Text",
    # Written with fractions by real files and accepted so by validators.
}

# Per-part differences the tables give in their notes.
PART1_OVERRIDES = {
    # Not taken as predefined by PDF/A-1: a document that uses it embeds its declaration.
    "xmpMM:InstanceID": {"predefined": False},
    "photoshop:SupplementalCategories": {"type": "Text"},
    "exif:GPSMeasureMode": {"type": "closed Choice of Integer", "values": ["2", "3"]},
    "exif:ExifVersion": {"values": ["0210"]},
    "exif:FlashpixVersion": {"values": ["0100"]},
    "exif:ColorSpace": {"values": ["1", "-32786"]},
    "exif:LightSource": {"values": "0 1 2 3 17 18 19 20 21 22 255".split()},
}
PART2_OVERRIDES = {
    "xmp:Rating": {"type": "Real"},
    "exif:ExifVersion": {"values": None},
    "exif:FlashpixVersion": {"values": None},
    "exif:ColorSpace": {"values": ["1", "65535"]},
    "exif:LightSource": {
        "values": "0 1 2 3 4 9 10 11 12 13 14 15 17 18 19 20 21 22 23 24 255".split()},
}
EXTRA_VALUES = {
    "photoshop:Urgency": [str(i) for i in range(1, 9)],
    "xmpDM:pullDown": [p + s for s in ("", "_24p")
                       for p in ("WSSWW", "SSWWW", "SWWWS", "WWWSS", "WWSSW")],
}
# Properties the XMP Specification deprecates (xmpMM:LastURL, RenditionOf, SaveID) are not
# marked: PDF/A predefines them all the same, so a file that uses them conforms, and marking
# them would fail such files and have fix remove or move their values.

# (name, prefix, namespace, owning schema prefix, predefined by part 1, fields). A structure
# whose fields have a namespace of their own is declared by a schema entry of that namespace,
# so that its fields are found from any property that uses it.
# A field is (name, value type, constraint or None).
def closed(*values):
    return "^" + "|".join(v.replace(".", "\\.") for v in values) + "$"

VALUE_TYPES = [
    ("Dimensions", "stDim", "http://ns.adobe.com/xap/1.0/sType/Dimensions#", "stDim", True,
     [("w", "Real", None), ("h", "Real", None), ("unit", "open Choice of Text", None)]),
    ("Thumbnail", "xmpGImg", "http://ns.adobe.com/xap/1.0/g/img/", "xmpGImg", True,
     [("height", "Integer", None), ("width", "Integer", None),
      ("format", "closed Choice of Text", closed("JPEG")), ("image", "Text", "base64")]),
    ("ResourceEvent", "stEvt", "http://ns.adobe.com/xap/1.0/sType/ResourceEvent#", "stEvt", True,
     [("action", "open Choice of Text", None), ("instanceID", "URI", None),
      ("parameters", "Text", None), ("softwareAgent", "AgentName", None), ("when", "Date", None)]),
    ("ResourceRef", "stRef", "http://ns.adobe.com/xap/1.0/sType/ResourceRef#", "stRef", True,
     [("instanceID", "URI", None), ("documentID", "URI", None), ("versionID", "Text", None),
      ("renditionClass", "RenditionClass", None), ("renditionParams", "Text", None),
      ("manager", "AgentName", None), ("managerVariant", "Text", None),
      ("manageTo", "URI", None), ("manageUI", "URI", None)]),
    ("Version", "stVer", "http://ns.adobe.com/xap/1.0/sType/Version#", "stVer", True,
     [("comments", "Text", None), ("event", "ResourceEvent", None), ("modifyDate", "Date", None),
      ("modifier", "ProperName", None), ("version", "Text", None)]),
    ("Job", "stJob", "http://ns.adobe.com/xap/1.0/sType/Job#", "stJob", True,
     [("name", "Text", None), ("id", "Text", None), ("url", "URL", None)]),
    ("Font", "stFnt", "http://ns.adobe.com/xap/1.0/sType/Font#", "stFnt", False,
     [("fontName", "Text", None), ("fontFamily", "Text", None), ("fontFace", "Text", None),
      ("fontType", "open Choice of Text", None), ("versionString", "Text", None),
      ("composite", "Boolean", None), ("fontFileName", "Text", None),
      ("childFontFiles", "seq Text", None)]),
    ("Colorant", "xmpG", "http://ns.adobe.com/xap/1.0/g/", "xmpG", False,
     [("swatchName", "Text", None), ("mode", "closed Choice of Text", closed("CMYK", "RGB", "LAB")),
      ("type", "closed Choice of Text", closed("PROCESS", "SPOT")),
      ("cyan", "Real", "[0,100]"), ("magenta", "Real", "[0,100]"), ("yellow", "Real", "[0,100]"),
      ("black", "Real", "[0,100]"), ("red", "Integer", "[0,255]"), ("green", "Integer", "[0,255]"),
      ("blue", "Integer", "[0,255]"), ("L", "Real", "[0,100]"), ("A", "Integer", "[-128,127]"),
      ("B", "Integer", "[-128,127]")]),
    ("Flash", "exif", "http://ns.adobe.com/exif/1.0/", "exif", True,
     [("Fired", "Boolean", None), ("Return", "closed Choice of Integer", closed("0", "2", "3")),
      ("Mode", "closed Choice of Integer", closed("0", "1", "2", "3")),
      ("Function", "Boolean", None), ("RedEyeMode", "Boolean", None)]),
    ("OECF/SFR", "exif", "http://ns.adobe.com/exif/1.0/", "exif", True,
     [("Columns", "Integer", None), ("Rows", "Integer", None), ("Names", "seq Text", None),
      ("Values", "seq Rational", None)]),
    ("CFAPattern", "exif", "http://ns.adobe.com/exif/1.0/", "exif", True,
     [("Columns", "Integer", None), ("Rows", "Integer", None), ("Values", "seq Integer", None)]),
    ("DeviceSettings", "exif", "http://ns.adobe.com/exif/1.0/", "exif", True,
     [("Columns", "Integer", None), ("Rows", "Integer", None), ("Settings", "seq Text", None)]),
]
DM = "http://ns.adobe.com/xmp/1.0/DynamicMedia/"
QUALITY = closed("High", "Medium", "Low")
VALUE_TYPES += [
    ("Time", "xmpDM", DM, "xmpDM", False, [("value", "Integer", None), ("scale", "Rational", None)]),
    ("Timecode", "xmpDM", DM, "xmpDM", False,
     [("timeValue", "Text", None),
      ("timeFormat", "closed Choice of Text",
       closed("24Timecode", "25Timecode", "2997DropTimecode", "2997NonDropTimecode",
              "30Timecode", "50Timecode", "5994DropTimecode", "5994NonDropTimecode",
              "60Timecode", "23976Timecode"))]),
    # startTime and duration are read as texts, as real files write them.
    ("Marker", "xmpDM", DM, "xmpDM", False,
     [("startTime", "Text", None), ("duration", "Text", None), ("comment", "Text", None),
      ("name", "Text", None), ("location", "URI", None), ("target", "Text", None),
      ("type", "closed Choice of Text", closed("Chapter", "Cue", "Beat", "Track", "Index"))]),
    ("Media", "xmpDM", DM, "xmpDM", False,
     [("path", "URI", None), ("track", "Text", None), ("startTime", "Time", None),
      ("duration", "Time", None), ("managed", "Boolean", None), ("webStatement", "URI", None)]),
    ("ProjectLink", "xmpDM", DM, "xmpDM", False,
     [("type", "closed Choice of Text", closed("movie", "still", "audio", "custom")),
      ("path", "URI", None)]),
    ("beatSpliceStretch", "xmpDM", DM, "xmpDM", False,
     [("useFileBeatsMarker", "Boolean", None), ("riseInDecibel", "Real", None),
      ("riseInTimeDuration", "Time", None)]),
    ("resampleStretch", "xmpDM", DM, "xmpDM", False,
     [("quality", "closed Choice of Text", QUALITY)]),
    ("timeScaleStretch", "xmpDM", DM, "xmpDM", False,
     [("quality", "closed Choice of Text", QUALITY), ("frameSize", "Real", None),
      ("frameOverlappingPercentage", "Real", None)]),
    ("Schema", "pdfaSchema", CONTAINER_NS["pdfaSchema"], "pdfaExtension", True,
     [("schema", "Text", None), ("namespaceURI", "URI", None), ("prefix", "Text", None),
      ("property", "seq Property", None), ("valueType", "seq ValueType", None)]),
    ("Property", "pdfaProperty", CONTAINER_NS["pdfaProperty"], "pdfaExtension", True,
     [("name", "Text", None), ("valueType", "Text", None),
      ("category", "closed Choice of Text", closed("internal", "external")),
      ("description", "Text", None)]),
    ("ValueType", "pdfaType", CONTAINER_NS["pdfaType"], "pdfaExtension", True,
     [("type", "Text", None), ("namespaceURI", "URI", None), ("prefix", "Text", None),
      ("description", "Text", None), ("field", "seq Field", None)]),
    ("Field", "pdfaField", CONTAINER_NS["pdfaField"], "pdfaExtension", True,
     [("name", "Text", None), ("valueType", "Text", None), ("description", "Text", None)]),
]


def table_rows(lines, start):
    """The rows of the first Markdown table at or after line `start`, as lists of cells."""
    rows = []
    i = start
    while i < len(lines) and not lines[i].startswith("|"):
        i += 1
    while i < len(lines) and lines[i].startswith("|"):
        cells = [c.strip() for c in re.split(r"(?<!\\)\|", lines[i].strip())[1:-1]]
        rows.append(cells)
        i += 1
    return rows[2:]  # header and rule


def read_reference(path):
    lines = Path(path).read_text(encoding="utf-8").splitlines()
    names = {}
    for cells in table_rows(lines, lines.index("### 1.1 Property schemas")):
        uri = cells[1].strip("`")
        names[uri] = re.sub(r"\s*\(.*\)$", "", cells[0])
    schemas = []
    for n, line in enumerate(lines):
        m = re.match(r"### 2\.\d+ .*\(`(\w+)`, `([^`]+)`\)", line)
        if not m:
            continue
        prefix, uri = m.groups()
        props = []
        for cells in table_rows(lines, n + 1):
            props.append({"qname": cells[0], "type": cells[1], "category": cells[2],
                          "a1": cells[3].startswith("yes"), "a2": cells[4].startswith("yes"),
                          "notes": cells[5] if len(cells) > 5 else ""})
        schemas.append({"prefix": prefix, "uri": uri, "name": names.get(uri, prefix),
                        "properties": props})
    return schemas


def expand(item):
    m = re.fullmatch(r"(-?\d+)\.\.(-?\d+)", item)
    if m:
        return [str(i) for i in range(int(m.group(1)), int(m.group(2)) + 1)]
    return [item]


def closed_values(notes):
    m = re.search(r"closed: ([^;(\[]+)", notes)
    if not m or "A-1:" in notes:
        return None
    values = []
    for item in m.group(1).split(","):
        item = item.strip()
        if item:
            values.extend(expand(item))
    return values or None


def category(text):
    return "external" if text.lower().startswith("external") else "internal"


def esc(text):
    return html.escape(text, quote=True)


def attrs(pairs):
    return "".join(f' pdfaValidate:{k}="{esc(v)}"' for k, v in pairs if v is not None)


def property_entry(prop, part, out):
    qname = prop["qname"]
    local = qname.split(":", 1)[1]
    predefined = prop["a1"] if part == 1 else prop["a2"]
    vtype = TYPE_REWRITES.get(prop["type"], prop["type"])
    values = EXTRA_VALUES.get(qname) or closed_values(prop["notes"])
    override = (PART1_OVERRIDES if part == 1 else PART2_OVERRIDES).get(qname, {})
    vtype = override.get("type", vtype)
    values = override["values"] if "values" in override else values
    predefined = override.get("predefined", predefined)
    rules = [("predefined", "True" if predefined else "False")]
    if qname == "pdfaid:part":
        rules += [("status", "required"), ("default", str(part)), ("constraint", closed(str(part)))]
    elif qname == "pdfaid:conformance":
        levels = ["A", "B"] if part == 1 else ["A", "B", "U"]
        rules += [("status", "required"), ("constraint", closed(*levels))]
    elif values:
        rules.append(("constraint", closed(*values)))
    out.append(f'              <rdf:li rdf:parseType="Resource"{attrs(rules)}>')
    out.append(f"                <pdfaProperty:name>{esc(local)}</pdfaProperty:name>")
    out.append(f"                <pdfaProperty:valueType>{esc(vtype)}</pdfaProperty:valueType>")
    out.append(f"                <pdfaProperty:category>{category(prop['category'])}"
               "</pdfaProperty:category>")
    out.append(f"                <pdfaProperty:description>{esc(qname)}</pdfaProperty:description>")
    out.append("              </rdf:li>")


def value_type_entry(vt, part, out):
    name, prefix, uri, _owner, part1, fields = vt
    predefined = part1 if part == 1 else True
    out.append(f'              <rdf:li rdf:parseType="Resource"'
               f'{attrs([("predefined", "True" if predefined else "False")])}>')
    out.append(f"                <pdfaType:type>{esc(name)}</pdfaType:type>")
    out.append(f"                <pdfaType:namespaceURI>{esc(uri)}</pdfaType:namespaceURI>")
    out.append(f"                <pdfaType:prefix>{esc(prefix)}</pdfaType:prefix>")
    out.append(f"                <pdfaType:description>{esc(name)} structure</pdfaType:description>")
    out.append("                <pdfaType:field>")
    out.append("                  <rdf:Seq>")
    for fname, ftype, constraint in fields:
        out.append(f'                    <rdf:li rdf:parseType="Resource"'
                   f'{attrs([("constraint", constraint)])}>')
        out.append(f"                      <pdfaField:name>{esc(fname)}</pdfaField:name>")
        out.append(f"                      <pdfaField:valueType>{esc(ftype)}</pdfaField:valueType>")
        out.append(f"                      <pdfaField:description>{esc(prefix)}:{esc(fname)}"
                   "</pdfaField:description>")
        out.append("                    </rdf:li>")
    out.append("                  </rdf:Seq>")
    out.append("                </pdfaType:field>")
    out.append("              </rdf:li>")


def schema_entry(schema, part, out):
    clauses = CLAUSES[part]
    prefix = schema["prefix"]
    key = {"pdfaid": "pdfaid", "pdfaExtension": "containers"}.get(prefix, "schemas")
    writer = part4_property_entry if part == 4 else (lambda p, o: property_entry(p, part, o))
    rules = [("clause", clauses[key]), ("standard", clauses["standard"])]
    out.append(f'        <rdf:li rdf:parseType="Resource"{attrs(rules)}>')
    out.append(f"          <pdfaSchema:schema>{esc(schema['name'])}</pdfaSchema:schema>")
    out.append(f"          <pdfaSchema:namespaceURI>{esc(schema['uri'])}</pdfaSchema:namespaceURI>")
    out.append(f"          <pdfaSchema:prefix>{esc(prefix)}</pdfaSchema:prefix>")
    if schema["properties"]:
        out.append("          <pdfaSchema:property>")
        out.append("            <rdf:Seq>")
        for prop in schema["properties"]:
            writer(prop, out)
        out.append("            </rdf:Seq>")
        out.append("          </pdfaSchema:property>")
    types = [vt for vt in VALUE_TYPES if vt[3] == prefix]
    if types:
        out.append("          <pdfaSchema:valueType>")
        out.append("            <rdf:Seq>")
        for vt in types:
            value_type_entry(vt, part, out)
        out.append("            </rdf:Seq>")
        out.append("          </pdfaSchema:valueType>")
    out.append("        </rdf:li>")


HEADER = """<?xml version="1.0" encoding="UTF-8"?>
<!--
  PDFA_XMP_{part}.xml: the XMP schemas, properties and value types that PDF/A-{part}
  ({standard}) predefines, for the pdfxmp validator. Generated by
  scripts/make-pdfa-templates.py; edit the script, not this file.

  The extension-schema block below declares every schema, property and value type of the
  XMP Specification of {xmp} (the one {standard} refers to), plus the PDF/A identification
  (pdfaid) and extension-schema container (pdfaExtension) schemas of ISO 19005. Properties and
  value types of the same schemas that this part does not predefine are declared too, marked
  pdfaValidate:predefined="False": a document that uses them must embed their declaration.

  pdfaValidate attributes:
    predefined   "True" on what this part predefines, "False" on the rest
    status       "required" (pdfaid:part, pdfaid:conformance)
    constraint   the values the standards allow: "^A|B$" lists the allowed texts, "[0,100]"
                 a numeric range, "base64" base64 data
    default      the value written when a required property is missing
    clause, standard
                 the clause of ISO 19005 a rule comes from
  Sources: ISO 19005-1/-2/-3, the XMP Specifications of January 2004 and September 2005,
  and the PDF/A Competence Center technical notes TN0001, TN0008 and TN0009.
-->
"""


def part4_schemas():
    """The one schema of the PDF/A-4 template, in the shape schema_entry writes."""
    entry = {"prefix": "pdfaid", "uri": "http://www.aiim.org/pdfa/ns/id/",
             "name": "PDF/A Identification Schema", "properties": []}
    for local, vtype, rules in PART4_PDFAID:
        entry["properties"].append({"qname": "pdfaid:" + local, "type": vtype,
                                    "category": "internal", "rules": rules})
    return [entry]


def part4_property_entry(prop, out):
    rules = [("predefined", "True")] + prop["rules"]
    local = prop["qname"].split(":", 1)[1]
    out.append(f'              <rdf:li rdf:parseType="Resource"{attrs(rules)}>')
    out.append(f"                <pdfaProperty:name>{esc(local)}</pdfaProperty:name>")
    out.append(f"                <pdfaProperty:valueType>{esc(prop['type'])}</pdfaProperty:valueType>")
    out.append("                <pdfaProperty:category>internal</pdfaProperty:category>")
    out.append(f"                <pdfaProperty:description>{esc(prop['qname'])}"
               "</pdfaProperty:description>")
    out.append("              </rdf:li>")


HEADER4 = """<?xml version="1.0" encoding="UTF-8"?>
<!--
  PDFA_XMP_4.xml: the PDF/A identification schema of PDF/A-4 (ISO 19005-4), for the pdfxmp
  validator. Generated by scripts/make-pdfa-templates.py; edit the script, not this file.

  PDF/A-4 predefines no other schema: any well-formed XMP property is allowed, and no extension
  schema description is needed. The attributes are those of the other parts' templates:
    status       "required" (pdfaid:part, pdfaid:rev; pdfaid:conformance at the E and F levels)
    constraint   "^4$" the allowed texts, "[1000,9999]" a numeric range
    default      the value written when a required property is missing
    clause, standard
                 the clause of ISO 19005-4 a rule comes from
-->
"""


def write_template(schemas, part, out_dir):
    xmp = "January 2004" if part == 1 else "September 2005"
    header = HEADER4 if part == 4 else HEADER.format(part=part, standard=CLAUSES[part]["standard"],
                                                     xmp=xmp)
    out = [header.rstrip("\n")]
    out.append(f'<x:xmpmeta xmlns:x="adobe:ns:meta/" xmlns:pdfaValidate="{VALIDATE_NS}">')
    out.append(f'  <rdf:RDF xmlns:rdf="{RDF_NS}">')
    declarations = "".join(f'\n      xmlns:{p}="{u}"' for p, u in CONTAINER_NS.items())
    out.append(f'    <rdf:Description rdf:about=""{declarations}>')
    out.append("      <pdfaExtension:schemas>")
    out.append("      <rdf:Bag>")
    for schema in schemas:
        schema_entry(schema, part, out)
    out.append("      </rdf:Bag>")
    out.append("      </pdfaExtension:schemas>")
    out.append("    </rdf:Description>")
    out.append("  </rdf:RDF>")
    out.append("</x:xmpmeta>")
    Path(out_dir, f"PDFA_XMP_{part}.xml").write_text("\n".join(out) + "\n", encoding="utf-8")


def main():
    schemas = read_reference(sys.argv[1])
    # The namespace of xmp:Identifier's Scheme qualifier, so that packets may declare it.
    schemas.append({"prefix": "xmpidq", "uri": "http://ns.adobe.com/xmp/Identifier/qual/1.0/",
                    "name": "XMP Identifier qualifier", "properties": []})
    schemas += [{"prefix": vt[1], "uri": vt[2], "name": vt[0] + " structure", "properties": []}
                for vt in VALUE_TYPES if vt[3] == vt[1] and vt[1] not in [s["prefix"] for s in schemas]]
    out_dir = sys.argv[2] if len(sys.argv) > 2 else "resources"
    for part in (1, 2, 3):
        write_template(schemas, part, out_dir)
    write_template(part4_schemas(), 4, out_dir)


if __name__ == "__main__":
    main()
