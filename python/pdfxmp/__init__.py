"""pdfxmp: the XMP metadata of PDF files, read, kept in step with /Info, validated and repaired.

    import pdfxmp
    with pdfxmp.open("report.pdf") as doc:
        doc.fields["title"]["xmp"]          # the well-known fields of both sides
        report = doc.validate("2b")          # report["verdict"]["passed"], report["findings"]
        doc.set("dc:creator", ["Ann", "Bo"]) # a list value sets the whole list
        doc.sync()
        doc.save("report.pdf")               # over the input: atomic, as --in-place is

Every result is the file's record of the command line's --json output for that job (a dict of
lists, strings, numbers, booleans and None: docs/pdfxmp-output.schema.json describes it), so
json.dumps() takes it as it is. Each finding names the "property" it concerns (None when its
message names none).

Failures raise pdfxmp.Error (missing file, not a PDF, a file that cannot be written, ...) or one
of its kinds: PasswordError, UnreadablePacketError, SignedFileError.

One job at a time per process: the library's validation context is process-wide. While a job
runs the GIL is released, so other Python threads go on; but a second thread that starts a
pdfxmp job meanwhile gets a pdfxmp.Error (kind "busy") at once. Run jobs in parallel in
processes (see pdfxmp.dask, or concurrent.futures.ProcessPoolExecutor).
"""

from __future__ import annotations

import json
import os
from typing import Any, Dict, List, Optional, Tuple, Union

from . import _core
from ._core import Error, PasswordError, SignedFileError, UnreadablePacketError

__all__ = [
    "Document",
    "Error",
    "PasswordError",
    "SignedFileError",
    "UnreadablePacketError",
    "open",
    "__version__",
]

__version__ = _core.__version__

# What failed, as a word (see Error.kind in the stub); the binding sets it on every error.
Error.kind = "other"

# The name a document read from bytes or a file object is given in messages, when the object
# has none of its own.
_MEMORY_NAME = "<bytes>"

def open(source: Any, password: Optional[str] = None) -> "Document":  # noqa: A001 (as io.open)
    """Opens a PDF: a path (str or os.PathLike), bytes, or a binary file object.

    `password` opens an encrypted file (without one, the empty user password is tried); a
    missing or wrong one raises PasswordError. A file that cannot be read or is not a PDF raises
    Error. The document is a context manager; close() releases it.
    """
    if isinstance(source, (bytes, bytearray, memoryview)):
        return Document(_core.open_bytes(bytes(source), _MEMORY_NAME, password), None)
    if hasattr(source, "read"):
        data = source.read()
        if not isinstance(data, (bytes, bytearray)):
            raise TypeError("pdfxmp.open() needs a file object opened in binary mode")
        name = getattr(source, "name", None)
        shown = name if isinstance(name, str) else _MEMORY_NAME
        return Document(_core.open_bytes(bytes(data), shown, password), None)
    if isinstance(source, (str, os.PathLike)):
        # The path goes down as the bytes the file system knows it by, whatever they are.
        path = os.fsdecode(source)
        return Document(_core.open_path(os.fsencode(path), password), path)
    raise TypeError(f"pdfxmp.open() takes a path, bytes or a binary file, not {type(source).__name__}")


Value = Union[None, str, List[str], Dict[str, str]]


class Document:
    """An open PDF and its metadata. Changes stay in memory until save()."""

    def __init__(self, core: Any, path: Optional[str]) -> None:
        self._core = core
        self._path = path
        self._shown: Optional[Dict[str, Any]] = None

    # -- lifetime ---------------------------------------------------------------------------

    def __enter__(self) -> "Document":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def close(self) -> None:
        """Releases the document; any later call raises Error. Unsaved changes are dropped."""
        if self._core is not None:
            self._core.close()
            self._core = None

    @property
    def path(self) -> Optional[str]:
        """The path the document was opened from; None when it came from memory."""
        return self._path

    def _job(self) -> Any:
        if self._core is None:
            raise _failure("the document is closed")
        return self._core

    def _changed(self) -> None:
        self._shown = None

    # -- reading ----------------------------------------------------------------------------

    def _show(self) -> Dict[str, Any]:
        """The show record without the packet's text, which the readers below do not need (its
        copy and parse were a tenth of a read), kept until a job changes the document."""
        if self._shown is None:
            self._shown = _record(self._job().show(False))
        return self._shown

    def show(self) -> Dict[str, Any]:
        """The show record: "packet", "fields", "pdfa", "properties" (as stored), "raw" (the
        packet's text, None without one), "findings" (where /Info and XMP disagree, what is wrong
        with the packet) and "warnings"."""
        return _record(self._job().show(True))

    @property
    def fields(self) -> Dict[str, Dict[str, Any]]:
        """The well-known fields of both sides, by field name ("title", "author", ...).

        Each is {"infoKey", "xmpProperty", "info", "xmp", "differs"}; an absent value is None.
        """
        return _copy(self._show()["fields"])

    @property
    def pdfa(self) -> Optional[Dict[str, str]]:
        """The PDF/A identification the packet claims, {"part", "conformance", "revision"}, or None.

        "conformance" is empty at a level without a letter (PDF/A-4), "revision" (pdfaid:rev)
        empty when the packet has none.
        """
        return _copy(self._show()["pdfa"])

    @property
    def packet(self) -> str:
        """"parsed", "not understood", "unusable" or "absent"."""
        return self._show()["packet"]

    @property
    def signed(self) -> bool:
        """The file carries a signature: save() appends an update rather than rewrite it."""
        return self._job().is_signed()

    def properties(self) -> Dict[str, Value]:
        """Every XMP property by qualified name, as stored (dates as the packet holds them).

        A list is a list of strings, a language alternative a dict keyed by language, a
        structure a dict keyed by field.
        """
        return {entry["name"]: _copy(entry["value"]) for entry in self._show().get("properties", [])}

    def get(self, name: str) -> Value:
        """The value of one XMP property (a bare local name finds the first schema that has
        it), shaped as in properties() but with dates as PDF dates; None when absent."""
        record = _record(self._job().get([name]))
        return record["properties"][0]["value"]

    # -- jobs -------------------------------------------------------------------------------
    # Each job returns its record and leaves its changes in memory until save().

    def set(self, name: str, value: Value, replace_unreadable: bool = False) -> Dict[str, Any]:
        """Sets one XMP property; the record has "changes" and "properties" (the value written).

        A string replaces the value (a list then holds it alone, a language alternative its
        default item alone); a list sets the whole list; a dict sets the whole language
        alternative, keyed by language; None or "" deletes the property. A property /Info
        mirrors is written to /Info as well, and the document is stamped as sync stamps it.
        Raises Error for a value that cannot be written (nothing is then changed), and
        UnreadablePacketError as sync() does.
        """
        record = _record(self._job().set(_edits(name, value), replace_unreadable))
        self._changed()
        return record

    def sync(self, prefer_info: bool = False, replace_unreadable: bool = False) -> Dict[str, Any]:
        """Brings /Info and the packet into step; the record has "changes" and "inStep".

        The XMP side wins where the two disagree, or /Info with prefer_info. A packet that is
        present but cannot be read raises UnreadablePacketError and is left alone, unless
        replace_unreadable rebuilds it from /Info (the record's "droppedPacket" says what that
        lost).
        """
        record = _record(self._job().sync(prefer_info, replace_unreadable))
        self._changed()
        return record

    def regen(self, prefer_info: bool = False, remove_pdfa_label: bool = False,
              replace_unreadable: bool = False) -> Dict[str, Any]:
        """Writes the packet again from what it holds and /Info, as sync() and always;
        remove_pdfa_label drops the PDF/A identification (and /Info's GTS_PDFA1Version)."""
        record = _record(self._job().regen(prefer_info, remove_pdfa_label, replace_unreadable))
        self._changed()
        return record

    def validate(self, mode: Optional[str] = None) -> Dict[str, Any]:
        """Checks the packet against the PDF/A metadata rules of `mode` ("1b" ... "3u").

        Without a mode, the file's own PDF/A identification decides (2b when it claims none).
        The report: "verdict" ("mode", "modeFrom", "passed", "text", "reason"), "findings"
        (each with "severity", "level", "check", "message", "arguments", "clause", "standard",
        "text", "property") and "warnings". Repairs nothing. An unknown mode raises Error.
        """
        return _record(self._job().validate(mode))

    def fix(self, mode: str, replace_unreadable: bool = False) -> Dict[str, Any]:
        """Makes every repair the validator knows for `mode` and brings /Info into step.

        The record: "changes" (the fields), "packetChanges" (every packet value removed, added
        or changed), and "verdict" and "remaining" (the findings) of the repaired metadata.
        """
        record = _record(self._job().fix(mode, replace_unreadable))
        self._changed()
        return record

    def save(self, path: Optional[Any] = None, incremental: Optional[bool] = None,
             force: bool = False) -> Dict[str, Any]:
        """Writes the document to `path`, or over the file it was opened from.

        incremental None does what the command line does: an update appended to a signed file,
        so that its signatures stay valid, and a full rewrite of any other. True appends an
        update; False rewrites in full, which a signed file refuses with SignedFileError unless
        `force`. A file is replaced only once the new one is complete and on disk, so saving
        over the input is safe; a document no job changed is copied as it is. Returns
        {"output", "unchanged", "warnings"}.
        """
        if path is None and self._path is None:
            raise _failure("a document read from memory needs a path to be saved to")
        target = None if path is None else os.fsencode(path)
        if target is not None and self._path is not None and _same_file(target, self._path):
            target = None  # the input itself, under this name or another: in place
        return self._job().save(target, incremental, force)


def _copy(value: Any) -> Any:
    """A copy of a value made of dicts, lists and scalars (what JSON gives), so that a caller's
    change to a result leaves the document's cached one as it was; faster than copy.deepcopy."""
    if isinstance(value, dict):
        return {key: _copy(item) for key, item in value.items()}
    if isinstance(value, list):
        return [_copy(item) for item in value]
    return value


def _failure(message: str, kind: str = "bad argument") -> Error:
    error = Error(message)
    error.kind = kind
    return error


def _same_file(one: Union[str, bytes], other: str) -> bool:
    try:
        return os.path.samefile(one, other)
    except OSError:  # one of them does not exist (yet)
        return False


def _record(text: str) -> Dict[str, Any]:
    """A job's record, as the binding gives it: the JSON text of the command line's record."""
    return json.loads(text)


# An edit as the binding takes it: (name, value, whole list, language), None where unused.
Edit = Tuple[str, Optional[str], Optional[List[str]], Optional[str]]


def _edits(name: str, value: Value) -> List[Edit]:
    """The job layer's edits that give `name` the whole of `value`."""
    if value is None:
        return [(name, "", None, None)]
    if isinstance(value, str):
        return [(name, value, None, None)]
    if isinstance(value, (list, tuple)):
        items = [_text(item) for item in value]
        if not items:
            return [(name, "", None, None)]
        return [(name, None, items, None)]
    if isinstance(value, dict):
        return _alternative_edits(name, value)
    raise TypeError(f"a value is a str, a list of str, a dict of str or None, not {type(value).__name__}")


def _alternative_edits(name: str, value: Dict[str, str]) -> List[Edit]:
    # The default item first: it replaces the whole alternative (or, absent, the property is
    # deleted first), and the languages follow.
    languages = {_text(lang): _text(text) for lang, text in value.items()}
    default = languages.pop("x-default", "")
    edits: List[Edit] = [(name, default, None, None)]
    edits += [(name, text, None, lang) for lang, text in languages.items()]
    return edits


def _text(item: Any) -> str:
    if not isinstance(item, str):
        raise TypeError(f"list and dict items are str, not {type(item).__name__}")
    return item
