#!/usr/bin/python3
"""Writes the parsed trees of the PDF/A templates as C++ tables, for the library to build each
tree without parsing its 175 KB of XML in every process.

Each template of RESOURCES_DIR (PDFA_XMP_*.xml) is parsed with expat as the library's packet
parser does (core/XmlParsing.cpp: the same text gathering, white space between elements dropped,
the values of leaf elements kept whole), and written as a list of its nodes in document order
with their depth, line, name, content and attributes (texts as offsets into one array of
the template's texts), beside the size and 64-bit hash of
the file's bytes. The library takes a tree only for a file of that size and hash: a template
edited after the build is parsed again. The unit tests compare each tree with the parse of its
file.

Usage: scripts/make-template-trees.py RESOURCES_DIR OUTPUT
"""
import glob
import os
import sys
import xml.parsers.expat

ELEMENT, TEXT, CDATA, COMMENT, PI, DOCUMENT = 1, 3, 4, 8, 7, 9
WHITE = " \t\n\r"


class Node:
    def __init__(self, kind, name, content="", line=-1, attributes=()):
        self.kind, self.name, self.content, self.line = kind, name, content, line
        self.attributes = list(attributes)
        self.children = []


class Builder:
    """The handlers of core/XmlParsing.cpp, for the trees of well-formed templates."""

    def __init__(self, parser):
        self.parser = parser
        self.root = Node(DOCUMENT, "")
        self.node = self.root
        self.open_text = None
        self.pending_text = ""
        self.pending_white = ""
        self.version = ""
        self.encoding = "UTF-8"

    def line(self):
        return self.parser.CurrentLineNumber

    def close_text(self):
        if self.open_text is not None and self.pending_text:
            self.open_text.content = self.pending_text
        self.pending_text = ""
        self.pending_white = ""
        self.open_text = None

    def open_text_node(self):
        text = Node(TEXT, "text", line=self.line())
        self.node.children.append(text)
        self.open_text = text
        self.pending_text = self.pending_white
        self.pending_white = ""

    def start(self, name, attributes):
        self.close_text()
        element = Node(ELEMENT, name, line=self.line(),
                       attributes=zip(attributes[0::2], attributes[1::2]))
        element.parent = self.node
        self.node.children.append(element)
        self.node = element

    def end(self, _name):
        if not self.node.children and self.pending_white:
            self.open_text_node()
        self.close_text()
        keep_only_the_value(self.node)
        trim_mixed_content(self.node)
        self.node = self.node.parent

    def data(self, text):
        if self.open_text is None:
            if all(c in WHITE for c in text):
                self.pending_white += text
                return
            self.open_text_node()
        self.pending_text += text

    def start_cdata(self):
        self.close_text()
        node = Node(CDATA, "cdata", line=self.line())
        self.node.children.append(node)
        self.open_text = node

    def end_cdata(self):
        self.close_text()

    def comment(self, text):
        self.close_text()
        self.node.children.append(Node(COMMENT, "comment", text, self.line()))

    def pi(self, target, text):
        self.close_text()
        self.node.children.append(Node(PI, target, text, self.line()))

    def declaration(self, version, encoding, _standalone):
        if version is not None:
            self.version = version
        if encoding is not None:
            self.encoding = encoding


def keep_only_the_value(element):
    if any(c.kind == ELEMENT for c in element.children):
        return
    if all(c.kind == TEXT for c in element.children):
        return
    text = "".join(c.content for c in element.children if c.kind not in (COMMENT, PI))
    element.children = [Node(TEXT, "text", text)] if text else []


def trim_mixed_content(element):
    if not any(c.kind == ELEMENT for c in element.children):
        return
    kept = []
    for i, child in enumerate(element.children):
        if child.kind == TEXT and i + 1 < len(element.children):
            child.content = child.content.rstrip(WHITE)
            if not child.content:
                continue
        kept.append(child)
    element.children = kept


def parse(data):
    parser = xml.parsers.expat.ParserCreate()
    builder = Builder(parser)
    parser.ordered_attributes = True
    parser.buffer_text = False
    parser.StartElementHandler = builder.start
    parser.EndElementHandler = builder.end
    parser.CharacterDataHandler = builder.data
    parser.StartCdataSectionHandler = builder.start_cdata
    parser.EndCdataSectionHandler = builder.end_cdata
    parser.CommentHandler = builder.comment
    parser.ProcessingInstructionHandler = builder.pi
    parser.XmlDeclHandler = builder.declaration
    # As the library: entity references in content are dropped, not expanded.
    parser.DefaultHandler = lambda _text: None
    parser.Parse(data, True)
    builder.close_text()
    return builder


def template_hash(data):
    """pdfxmp::TemplateBytesHash: FNV-1a over little-endian 8-byte words, then the bytes left."""
    value = 0xCBF29CE484222325
    whole = len(data) // 8 * 8
    pieces = [int.from_bytes(data[i:i + 8], "little") for i in range(0, whole, 8)]
    pieces += list(data[whole:])
    for piece in pieces:
        value = ((value ^ piece) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


def escaped(data):
    """`data` (bytes) as the inside of a C++ string literal."""
    out = []
    for byte in data:
        c = chr(byte)
        if c in '\\"?':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(c)
        else:
            out.append("\\%03o" % byte)
    return "".join(out)


class Pool:
    """Every text of a template once, in one array: the tables hold offsets and no pointers,
    so that loading the library relocates nothing of them."""

    def __init__(self):
        self.data = bytearray()
        self.offsets = {}

    def text(self, text):
        data = text.encode("utf-8")
        if data not in self.offsets:
            self.offsets[data] = len(self.data)
            self.data += data
        return "{%d, %d}" % (self.offsets[data], len(data))

    def literal_lines(self):
        step = 96
        return ['    "%s"' % escaped(self.data[i:i + step]) for i in range(0, len(self.data), step)]


def walk(node, depth, pool, rows, attributes):
    for child in node.children:
        rows.append("    {%d, %d, %d, %s, %s, %d, %d},"
                    % (child.kind, depth, child.line, pool.text(child.name),
                       pool.text(child.content), len(attributes), len(child.attributes)))
        for name, value in child.attributes:
            attributes.append("    {%s, %s}," % (pool.text(name), pool.text(value)))
        walk(child, depth + 1, pool, rows, attributes)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    resources, output = sys.argv[1], sys.argv[2]
    lines = ["// Generated by scripts/make-template-trees.py from the PDF/A templates; do not edit.",
             "namespace {", ""]
    entries = []
    for index, path in enumerate(sorted(glob.glob(os.path.join(resources, "PDFA_XMP_*.xml")))):
        with open(path, "rb") as f:
            data = f.read()
        tree = parse(data)
        pool = Pool()
        rows, attributes = [], []
        walk(tree.root, 0, pool, rows, attributes)
        version, encoding = pool.text(tree.version), pool.text(tree.encoding)
        lines.append("// %s" % os.path.basename(path))
        lines.append("const PrebuiltNode kNodes%d[] = {" % index)
        lines.extend(rows)
        lines.append("};")
        lines.append("const PrebuiltAttribute kAttributes%d[] = {" % index)
        lines.extend(attributes or ["    {{0, 0}, {0, 0}},"])
        lines.append("};")
        lines.append("const char kTexts%d[] =" % index)
        lines.extend(pool.literal_lines() or ['    ""'])
        lines[-1] += ";"
        lines.append("")
        entries.append("    {%dU, 0x%016XULL, kNodes%d, %d, kAttributes%d, kTexts%d, %s, %s},"
                       % (len(data), template_hash(data), index, len(rows), index, index, version,
                          encoding))
    lines.append("} // namespace")
    lines.append("")
    lines.append("const PrebuiltTemplate kPrebuiltTemplates[] = {")
    lines.extend(entries or ["    {0U, 0ULL, nullptr, 0, nullptr, nullptr, {0, 0}, {0, 0}},"])
    lines.append("};")
    text = "\n".join(lines) + "\n"
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
