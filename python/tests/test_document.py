"""pdfxmp.Document over the job layer: reading, the jobs, saving, and the errors, on tiny PDFs."""

import io
import json
import os
import pathlib
import shutil

import pikepdf
import pytest

import pdfxmp

from conftest import TITLE_PACKET, UNREADABLE_PACKET, make_pdf, needs


def xmp_of(path, name):
    """A property of a file's packet as pikepdf reads it."""
    with pikepdf.open(path) as pdf:
        return pdf.open_metadata().get(name)


# -- opening ---------------------------------------------------------------------------------

OPENERS = {
    "str": lambda path: pdfxmp.open(str(path)),
    "a name not UTF-8": lambda path: pdfxmp.open(_renamed(path, b"r\xe9port.pdf")),
    "PathLike": lambda path: pdfxmp.open(pathlib.Path(path)),
    "bytes": lambda path: pdfxmp.open(pathlib.Path(path).read_bytes()),
    "binary file": lambda path: pdfxmp.open(io.BytesIO(pathlib.Path(path).read_bytes())),
}


def _renamed(path, name):
    """`path` moved to a name that is not UTF-8, given as an os.PathLike of bytes."""
    target = pathlib.Path(os.fsdecode(os.path.join(os.fsencode(path.parent), name)))
    path.rename(target)
    return target


@pytest.mark.parametrize("kind", OPENERS)
def test_every_kind_of_source_opens_the_same_document(kind, sample):
    with OPENERS[kind](sample) as document:
        assert document.fields["title"] == {
            "infoKey": "Title", "xmpProperty": "dc:title", "info": "Quarterly report",
            "xmp": "Quarterly Report", "differs": True}
        assert document.pdfa == {"part": "2", "conformance": "B", "revision": ""}
        assert document.packet == "parsed"


ERRORS = [
    # (name, how to open, exception, words of its message)
    ("missing file", lambda d: pdfxmp.open(d / "missing.pdf"), pdfxmp.Error, "missing.pdf"),
    ("not a PDF", lambda d: pdfxmp.open(_write(d / "text.pdf", b"not a PDF\n")), pdfxmp.Error,
     "text.pdf"),
    ("empty bytes", lambda d: pdfxmp.open(b""), pdfxmp.Error, ""),
    ("no password", lambda d: pdfxmp.open(make_pdf(d / "locked.pdf", password="right")),
     pdfxmp.PasswordError, "password"),
    ("wrong password", lambda d: pdfxmp.open(make_pdf(d / "locked.pdf", password="right"),
                                             password="wrong"), pdfxmp.PasswordError, "password"),
    ("a text file object", lambda d: pdfxmp.open(io.StringIO("%PDF-1.7")), TypeError, "binary"),
    ("a number", lambda d: pdfxmp.open(42), TypeError, "int"),
]


def _write(path, data):
    path.write_bytes(data)
    return path


@pytest.mark.parametrize("opener,exception,words",
                         [pytest.param(*row[1:], id=row[0]) for row in ERRORS])
def test_what_cannot_be_opened_raises_its_kind_of_error(opener, exception, words, tmp_path):
    with pytest.raises(exception) as raised:
        opener(tmp_path)
    assert words in str(raised.value)


def test_other_pybind11_modules_keep_their_own_exceptions():
    # pikepdf is a pybind11 module too, and such modules share their exception translators: a
    # translator of ours that were not local to the module would turn its errors into ours.
    with pytest.raises(pikepdf.PdfError) as raised:
        pikepdf.open(io.BytesIO(b"not a PDF"))
    assert not isinstance(raised.value, pdfxmp.Error)


@needs("sync", "save")
def test_the_right_password_opens_an_encrypted_file_and_saving_keeps_it_encrypted(tmp_path):
    locked = make_pdf(tmp_path / "locked.pdf", info={"Title": "Secret"}, password="right")
    with pdfxmp.open(locked, password="right") as document:
        assert document.fields["title"]["info"] == "Secret"
        document.sync()
        document.save(tmp_path / "out.pdf")
    with pytest.raises(pikepdf.PasswordError):
        pikepdf.open(tmp_path / "out.pdf")
    with pikepdf.open(tmp_path / "out.pdf", password="right") as pdf:
        assert str(pdf.docinfo["/Title"]) == "Secret"


def test_a_closed_document_refuses_every_call(sample):
    document = pdfxmp.open(sample)
    document.close()
    document.close()  # a second close is harmless
    for call in (lambda: document.fields, lambda: document.validate(), lambda: document.sync(),
                 lambda: document.get("dc:title"), lambda: document.save(sample)):
        with pytest.raises(pdfxmp.Error, match="closed"):
            call()


# -- reading ---------------------------------------------------------------------------------

def test_properties_give_lists_as_lists_and_language_alternatives_as_dicts(sample):
    with pdfxmp.open(sample) as document:
        properties = document.properties()
    assert properties["dc:title"] == {"x-default": "Quarterly Report"}
    assert properties["dc:creator"] == ["Jörg Müller"]
    assert properties["pdfaid:part"] == "2"
    json.dumps(properties)


@needs("get")
@pytest.mark.parametrize("name,value", [
    ("dc:title", {"x-default": "Quarterly Report"}),
    ("creator", ["Jörg Müller"]),  # a bare local name finds its schema
    ("xmp:CreateDate", "D:20260115093000+01'00'"),  # dates come as PDF dates
    ("dc:rights", None),
])
def test_get_gives_one_property_or_none(sample, name, value):
    with pdfxmp.open(sample) as document:
        assert document.get(name) == value


# -- jobs ------------------------------------------------------------------------------------

SETS = [
    # (name, value given, value read back, /Info title afterwards or None when not a title)
    ("a text replaces a language alternative", "dc:title", "New", {"x-default": "New"}, "New"),
    ("a list sets the whole list", "dc:creator", ["Ann", "Bo", "Cy"], ["Ann", "Bo", "Cy"], None),
    ("a dict sets the whole alternative", "dc:title", {"x-default": "Report", "de": "Bericht"},
     {"x-default": "Report", "de": "Bericht"}, "Report"),
    ("None deletes", "dc:description", None, None, None),
    ("an empty list deletes", "dc:creator", [], None, None),
    ("a new property of a known schema", "xmpRights:Marked", "True", "True", None),
]


@needs("set", "get", "save")
@pytest.mark.parametrize("prop,value,expected,info_title",
                         [pytest.param(*row[1:], id=row[0]) for row in SETS])
def test_set_writes_the_whole_value_and_saving_keeps_it(prop, value, expected, info_title, sample,
                                                        tmp_path):
    with pdfxmp.open(sample) as document:
        changes = document.set(prop, value)
        assert changes and json.dumps(changes)
        assert document.get(prop) == expected
        if info_title is not None:
            assert document.fields["title"]["info"] == info_title
        document.save(tmp_path / "out.pdf")
    with pdfxmp.open(tmp_path / "out.pdf") as reopened:
        assert reopened.get(prop) == expected


@needs("set")
@pytest.mark.parametrize("value", [42, ["a", 1], {"x-default": 3}])
def test_set_refuses_values_of_other_types(sample, value):
    with pdfxmp.open(sample) as document:
        with pytest.raises(TypeError):
            document.set("dc:title", value)


@needs("set", "get")
def test_set_raises_for_a_value_that_cannot_be_written_and_changes_nothing(sample):
    with pdfxmp.open(sample) as document:
        with pytest.raises(pdfxmp.Error):
            document.set("xmp:CreateDate", "not a date")
        assert document.get("xmp:CreateDate") == "D:20260115093000+01'00'"


@needs("sync")
@pytest.mark.parametrize("prefer_info,title", [(False, "Quarterly Report"),
                                                (True, "Quarterly report")])
def test_sync_brings_both_sides_into_step_and_a_second_changes_nothing(sample, prefer_info,
                                                                        title):
    with pdfxmp.open(sample) as document:
        result = document.sync(prefer_info=prefer_info)
        assert result["inStep"] is False
        assert {(c["field"], c["in"]) for c in result["changes"]} >= {("title", "info" if not
                                                                      prefer_info else "xmp")}
        assert document.fields["title"]["info"] == document.fields["title"]["xmp"] == title
        again = document.sync(prefer_info=prefer_info)
        assert again["changes"] == [] and again["inStep"] is True
        json.dumps(result)


@needs("sync")
def test_sync_leaves_an_unreadable_packet_alone(tmp_path):
    broken = make_pdf(tmp_path / "broken.pdf", info={"Title": "T"}, xmp=UNREADABLE_PACKET)
    with pdfxmp.open(broken) as document:
        with pytest.raises(pdfxmp.UnreadablePacketError):
            document.sync()
        assert document.fields["title"]["xmp"] is None
        replaced = document.sync(replace_unreadable=True)
        assert replaced["droppedPacket"] is not None
        assert document.fields["title"]["xmp"] == "T"


FINDING_KEYS = {"severity", "level", "check", "message", "arguments", "clause", "standard", "text",
                "property"}


@pytest.mark.parametrize("mode,expected_mode,mode_from,passed", [
    (None, "2b", "file", True),
    ("1b", "1b", "option", False),
    ("3U", "3u", "option", False),  # modes in any case
])
def test_validate_reports_the_mode_the_verdict_and_the_findings(sample, mode, expected_mode,
                                                                mode_from, passed):
    with pdfxmp.open(sample) as document:
        report = document.validate(mode)
    verdict = report["verdict"]
    assert (verdict["mode"], verdict["modeFrom"], verdict["passed"]) == (expected_mode, mode_from,
                                                                         passed)
    for finding in report["findings"]:
        assert FINDING_KEYS <= set(finding)
    if not passed:
        assert any(f["severity"] == 2 for f in report["findings"])
    json.dumps(report)


def test_validate_refuses_an_unknown_mode(sample):
    with pdfxmp.open(sample) as document:
        with pytest.raises(pdfxmp.Error, match="4z"):
            document.validate("4z")


@needs("fix", "save")
def test_fix_repairs_for_the_mode_and_reports_the_repaired_packet(sample, tmp_path):
    with pdfxmp.open(sample) as document:
        assert not document.validate("1b")["verdict"]["passed"]
        result = document.fix("1b")
        assert result["verdict"]["passed"] and result["verdict"]["mode"] == "1b"
        assert any(c["name"] == "pdfaid:part" for c in result["packetChanges"])
        json.dumps(result)
        document.save(tmp_path / "fixed.pdf")
    assert xmp_of(tmp_path / "fixed.pdf", "pdfaid:part") == "1"
    with pdfxmp.open(tmp_path / "fixed.pdf") as fixed:
        assert fixed.validate()["verdict"]["passed"]


# -- saving ----------------------------------------------------------------------------------

@needs("set", "sync", "save")
def test_a_round_trip_is_read_back_by_pikepdf(titled, tmp_path):
    with pdfxmp.open(titled) as document:
        document.set("dc:creator", ["Ann", "Zoë Ångström"])
        document.sync()
        document.save(tmp_path / "out.pdf")
    with pikepdf.open(tmp_path / "out.pdf") as pdf:
        assert str(pdf.docinfo["/Title"]) == "XMP title"
        assert str(pdf.docinfo["/Author"]) == "Ann; Zoë Ångström"
        meta = pdf.open_metadata()
        assert meta["dc:title"] == "XMP title"
        assert meta["dc:creator"] == ["Ann", "Zoë Ångström"]


@needs("sync", "save")
@pytest.mark.parametrize("target", [
    pytest.param(lambda path: None, id="no path"),
    pytest.param(lambda path: path, id="its own path"),
    pytest.param(lambda path: path.parent / ".." / path.parent.name / path.name, id="another name"),
])
def test_saving_over_the_input_replaces_it_whole_and_leaves_no_temporary_file(sample, target):
    with pdfxmp.open(sample) as document:
        document.sync()
        document.save(target(sample))
    assert sorted(os.listdir(sample.parent)) == ["sample.pdf"]
    with pdfxmp.open(sample) as reopened:
        assert reopened.sync()["inStep"]


@needs("sync", "save")
def test_a_document_from_memory_needs_a_path_to_be_saved_to(sample, tmp_path):
    with pdfxmp.open(sample.read_bytes()) as document:
        document.sync()
        with pytest.raises(pdfxmp.Error):
            document.save()
        document.save(tmp_path / "out.pdf")
    assert xmp_of(tmp_path / "out.pdf", "dc:title") == "Quarterly Report"


SAVES = [
    # (name, signed, incremental, the input's bytes kept in front of the output)
    ("plain file, default: a full rewrite", False, None, False),
    ("plain file, asked: an update", False, True, True),
    ("signed file, default: an update", True, None, True),
]


@needs("sync", "save")
@pytest.mark.parametrize("signed,incremental,kept",
                         [pytest.param(*row[1:], id=row[0]) for row in SAVES])
def test_save_appends_an_update_where_asked_and_to_signed_files(signed, incremental, kept,
                                                                tmp_path):
    source = make_pdf(tmp_path / "in.pdf", info={"Title": "Info title"}, xmp=TITLE_PACKET,
                      signed=signed)
    original = source.read_bytes()
    with pdfxmp.open(source) as document:
        document.sync()
        document.save(tmp_path / "out.pdf", incremental=incremental)
    written = (tmp_path / "out.pdf").read_bytes()
    assert written.startswith(original) == kept
    assert str(pikepdf.open(tmp_path / "out.pdf").docinfo["/Title"]) == "XMP title"


@needs("sync", "save")
def test_a_signed_file_is_not_rewritten_in_full(tmp_path):
    source = make_pdf(tmp_path / "in.pdf", info={"Title": "Info title"}, xmp=TITLE_PACKET,
                      signed=True)
    with pdfxmp.open(source) as document:
        document.sync()
        with pytest.raises(pdfxmp.SignedFileError):
            document.save(tmp_path / "out.pdf", incremental=False)
    assert not (tmp_path / "out.pdf").exists()


@needs("save")
def test_saving_into_a_missing_folder_raises_and_writes_nothing(sample, tmp_path):
    with pdfxmp.open(sample) as document:
        with pytest.raises(pdfxmp.Error, match="missing"):
            document.save(tmp_path / "missing" / "out.pdf")
