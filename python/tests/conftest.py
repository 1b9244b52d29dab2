"""Fixtures of the package's tests: tiny PDFs made here with pikepdf, and the repository's own."""

import os
import pathlib
import shutil

import pikepdf
import pytest

import pdfxmp

SOURCE_DIR = pathlib.Path(os.environ.get("PDFXMP_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
SAMPLE = SOURCE_DIR / "samples" / "sample.pdf"
SHARED_DIR = SOURCE_DIR.parent / "shared"



def needs(*jobs):
    """Skips a test until the job layer's API has each of `jobs` (the binding binds what the
    API has)."""
    missing = [job for job in jobs if not hasattr(pdfxmp._core.Document, job)]
    return pytest.mark.skipif(bool(missing), reason="the job layer's API has no "
                              + ", ".join(missing) + " yet")

NAMESPACES = (
    'xmlns:dc="http://purl.org/dc/elements/1.1/" '
    'xmlns:xmp="http://ns.adobe.com/xap/1.0/" '
    'xmlns:pdf="http://ns.adobe.com/pdf/1.3/" '
    'xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/"'
)


def packet(body: str) -> bytes:
    """An XMP packet whose one description holds `body`."""
    return (
        '<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>\n'
        '<x:xmpmeta xmlns:x="adobe:ns:meta/">'
        '<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
        f'<rdf:Description rdf:about="" {NAMESPACES}>{body}</rdf:Description>'
        "</rdf:RDF></x:xmpmeta>\n"
        '<?xpacket end="w"?>'
    ).encode("utf-8")


TITLE_PACKET = packet(
    '<dc:title><rdf:Alt><rdf:li xml:lang="x-default">XMP title</rdf:li></rdf:Alt></dc:title>'
    "<pdf:Producer>tests</pdf:Producer>"
)
# Not XML at all past its wrapper: a packet that is there but cannot be read.
UNREADABLE_PACKET = b'<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>\n<x:xmpmeta <<\n<?xpacket end="w"?>'


def make_pdf(path, *, info=None, xmp=None, password=None, signed=False):
    """A one-page PDF at `path` with the /Info entries `info` and the packet `xmp` (bytes)."""
    pdf = pikepdf.new()
    pdf.add_blank_page()
    if info:
        for key, value in info.items():
            pdf.docinfo[pikepdf.Name("/" + key)] = value
    if xmp is not None:
        pdf.Root.Metadata = pdf.make_stream(xmp, Type=pikepdf.Name.Metadata,
                                            Subtype=pikepdf.Name.XML)
    if signed:
        _add_signature_field(pdf)
    encryption = pikepdf.Encryption(user=password, owner=password) if password else False
    pdf.save(path, encryption=encryption)
    return pathlib.Path(path)


def _add_signature_field(pdf):
    # A signature value as a signing tool leaves it: a /ByteRange over the file (the bytes
    # signed need not be right for pdfxmp to treat the file as signed).
    value = pdf.make_indirect(pikepdf.Dictionary(
        Type=pikepdf.Name.Sig, Filter=pikepdf.Name("/Adobe.PPKLite"),
        ByteRange=pikepdf.Array([0, 10, 20, 30]), Contents=pikepdf.String(b"\0" * 16)))
    field = pdf.make_indirect(pikepdf.Dictionary(FT=pikepdf.Name.Sig, T=pikepdf.String("Sig1"),
                                                 V=value))
    pdf.Root.AcroForm = pikepdf.Dictionary(Fields=pikepdf.Array([field]), SigFlags=3)


@pytest.fixture
def sample(tmp_path):
    """A copy of samples/sample.pdf: /Info and XMP disagree on title and producer; PDF/A-2B."""
    copy = tmp_path / "sample.pdf"
    shutil.copyfile(SAMPLE, copy)
    return copy


@pytest.fixture
def titled(tmp_path):
    """/Info and the packet give different titles; no PDF/A claim."""
    return make_pdf(tmp_path / "titled.pdf", info={"Title": "Info title"}, xmp=TITLE_PACKET)


def pytest_configure(config):
    config.addinivalue_line("markers", "dask: runs on a local Dask cluster of worker processes")
