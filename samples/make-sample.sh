#!/bin/sh
# Makes samples/sample.pdf, the small document the README's examples run on: one page, an
# /Info dictionary and an XMP packet that disagree in two places (the title's capital letter,
# and the producer), and a PDF/A-2B label the file does not live up to.
# The PDF is written by hand, then rewritten by qpdf with object streams and a deterministic
# /ID, so the same bytes come out on every run.
#
# Usage: samples/make-sample.sh [OUT]      (needs qpdf; OUT defaults to samples/sample.pdf)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/sample.pdf}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
raw=$work/raw.pdf

packet() {
    printf '<?xpacket begin="\357\273\277" id="W5M0MpCehiHzreSzNTczkc9d"?>\n'
    cat <<'XMP'
<x:xmpmeta xmlns:x="adobe:ns:meta/">
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:title><rdf:Alt><rdf:li xml:lang="x-default">Quarterly Report</rdf:li></rdf:Alt></dc:title>
<dc:creator><rdf:Seq><rdf:li>Jörg Müller</rdf:li></rdf:Seq></dc:creator>
<dc:description><rdf:Alt><rdf:li xml:lang="x-default">Sales figures</rdf:li></rdf:Alt></dc:description>
</rdf:Description>
<rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/">
<xmp:CreatorTool>make-sample.sh</xmp:CreatorTool>
<xmp:CreateDate>2026-01-15T09:30:00+01:00</xmp:CreateDate>
<xmp:ModifyDate>2026-01-15T09:30:00+01:00</xmp:ModifyDate>
</rdf:Description>
<rdf:Description rdf:about="" xmlns:pdf="http://ns.adobe.com/pdf/1.3/">
<pdf:Keywords>sales, 2026</pdf:Keywords>
<pdf:Producer>make-sample.sh and qpdf</pdf:Producer>
</rdf:Description>
<rdf:Description rdf:about="" xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/">
<xmpMM:DocumentID>uuid:6f1d2c3e-8a4b-4c5d-9e6f-7a8b9c0d1e2f</xmpMM:DocumentID>
<xmpMM:InstanceID>uuid:0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d</xmpMM:InstanceID>
</rdf:Description>
<rdf:Description rdf:about="" xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/">
<pdfaid:part>2</pdfaid:part>
<pdfaid:conformance>B</pdfaid:conformance>
</rdf:Description>
</rdf:RDF>
</x:xmpmeta>
XMP
    i=0
    while [ $i -lt 20 ]; do
        printf '%99s\n' ''
        i=$((i + 1))
    done
    printf '<?xpacket end="w"?>'
}

content='BT /F1 24 Tf 72 720 Td (pdfxmp sample) Tj ET 72 700 m 540 700 l S'
packet > "$work/packet"

offsets=$work/offsets
: > "$offsets"
object() {
    wc -c < "$raw" | tr -d ' ' >> "$offsets"
    printf '%s 0 obj\n' "$1" >> "$raw"
    cat >> "$raw"
    printf '\nendobj\n' >> "$raw"
}

printf '%%PDF-1.7\n%%\342\343\317\323\n' > "$raw"
printf '<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>' | object 1
printf '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' | object 2
printf '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 7 0 R >> >> >>' | object 3
{ printf '<< /Length %s >>\nstream\n' "${#content}"; printf '%s\nendstream' "$content"; } | object 4
{
    printf '<< /Type /Metadata /Subtype /XML /Length %s >>\nstream\n' "$(wc -c < "$work/packet" | tr -d ' ')"
    cat "$work/packet"
    printf '\nendstream'
} | object 5
printf '%s' '<< /Title (Quarterly report) /Author <FEFF004A00F6007200670020004D00FC006C006C00650072> /Subject (Sales figures) /Keywords (sales, 2026) /Creator (make-sample.sh) /Producer (make-sample.sh) /CreationDate (D:20260115093000+01'"'"'00'"'"') /ModDate (D:20260115093000+01'"'"'00'"'"') >>' | object 6
printf '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>' | object 7

xref=$(wc -c < "$raw" | tr -d ' ')
{
    printf 'xref\n0 8\n0000000000 65535 f \n'
    while read -r offset; do
        printf '%010d 00000 n \n' "$offset"
    done < "$offsets"
    printf 'trailer\n<< /Size 8 /Root 1 0 R /Info 6 0 R >>\nstartxref\n%s\n%%%%EOF\n' "$xref"
} >> "$raw"

qpdf --check "$raw" > /dev/null
qpdf --deterministic-id --object-streams=generate --compress-streams=n "$raw" "$out"
echo "wrote $out"
