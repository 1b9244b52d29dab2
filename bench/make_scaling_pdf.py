#!/usr/bin/env python3
"""Writes a one-page PDF whose catalog /Metadata holds a generated XMP packet of a given shape.

Usage: make_scaling_pdf.py SHAPE COUNT OUT
  SHAPE  items   COUNT rdf:li items of a dc:subject bag (about 64 bytes each): a packet that
                 grows the way real ones do
         attrs   COUNT attributes on one rdf:Description
         elems   COUNT distinct sibling property elements
         shared  COUNT attributes sharing the local name CreateDate, each under a prefix of
                 its own declared on the same description
         thumbs  COUNT thumbnails of about 64 KB of base64 text each, as xmpGImg:image items:
                 a packet whose size is mostly long texts
         langs   COUNT language items of dc:title (one finding each when fixed for PDF/A-1):
                 a packet that gives fix as many findings as items
Prints the packet's size in bytes.
"""
import sys

RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"


def body(shape, count):
    head = ('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="%s">'
            '<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/" '
            'xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:ex="http://ns.example.com/x/"' % RDF)
    tail = '</rdf:Description></rdf:RDF></x:xmpmeta>'
    common = ('<dc:title><rdf:Alt><rdf:li xml:lang="x-default">Scaling</rdf:li></rdf:Alt>'
              '</dc:title><xmp:CreateDate>2021-03-04T09:15:27+01:00</xmp:CreateDate>')
    if shape == "items":
        items = "".join('\n<rdf:li>keyword number %08d of a long list of subjects</rdf:li>' % i
                        for i in range(count))
        return head + ">" + common + "<dc:subject><rdf:Bag>" + items + \
            "</rdf:Bag></dc:subject>" + tail
    if shape == "attrs":
        attrs = "".join('\n ex:a%d="value %d"' % (i, i) for i in range(count))
        return head + attrs + ">" + common + tail
    if shape == "elems":
        elems = "".join('\n<ex:e%d>value %d</ex:e%d>' % (i, i, i) for i in range(count))
        return head + ">" + common + elems + tail
    if shape == "shared":
        attrs = "".join('\n xmlns:p%d="http://ns.example.com/p%d/" p%d:CreateDate="2020-01-01"'
                        % (i, i, i) for i in range(count))
        return head + attrs + ">" + common + tail
    if shape == "thumbs":
        line = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAx\n"
        image = line * (65536 // len(line))
        items = "".join('\n<rdf:li rdf:parseType="Resource"><xmpGImg:width>256</xmpGImg:width>'
                        '<xmpGImg:image>%s</xmpGImg:image></rdf:li>' % image for _ in range(count))
        return (head + ' xmlns:xmpGImg="http://ns.adobe.com/xap/1.0/g/img/">' + common +
                "<xmp:Thumbnails><rdf:Alt>" + items + "</rdf:Alt></xmp:Thumbnails>" + tail)
    if shape == "langs":
        items = "".join('\n<rdf:li xml:lang="x-l%d">title in language %d</rdf:li>' % (i, i)
                        for i in range(count))
        return (head + ">" + "<dc:title><rdf:Alt>" + items + "</rdf:Alt></dc:title>" + tail)
    raise SystemExit("unknown shape " + shape)


def packet(xml):
    padding = (" " * 100 + "\n") * 10
    return ("<?xpacket begin='\ufeff' id='W5M0MpCehiHzreSzNTczkc9d'?>\n" + xml + "\n" +
            padding + "<?xpacket end='w'?>").encode("utf-8")


def pdf(xmp):
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        b"<< /Type /Metadata /Subtype /XML /Length %d >>\nstream\n" % len(xmp) + xmp +
        b"\nendstream",
        b"<< /Title (Scaling) /CreationDate (D:20210304091527+01'00') >>",
    ]
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, obj in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + obj + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 5 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return bytes(out)


def main():
    shape, count, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    xmp = packet(body(shape, count))
    with open(path, "wb") as f:
        f.write(pdf(xmp))
    print(len(xmp))


main()
