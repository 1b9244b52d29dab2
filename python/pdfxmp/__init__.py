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
json.dumps() takes it as it is. Each finding also names the "property" it concerns (None when
its message names none).

Failures raise pdfxmp.Error (missing file, not a PDF, a file that cannot be written, ...) or one
of its kinds: PasswordError, UnreadablePacketError, SignedFileError.

One job at a time per process: the library's validation context is process-wide. While a job
runs the GIL is released, so other Python threads go on; but a second thread that starts a
pdfxmp job meanwhile gets a pdfxmp.Error at once. Run jobs in parallel in processes (see
pdfxmp.dask, or multiprocessing / concurrent.futures.ProcessPoolExecutor).
"""

from __future__ import annotations

import copy
import json
import os
from typing import Any, Dict, List, Optional, Union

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

# The name a document read from bytes or a file object is given in messages, when the object
# has none of its own.
_MEMORY_NAME = "<bytes>"

_builtin_open = open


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
        path = os.fspath(source)
        if not isinstance(path, str):
            path = os.fsdecode(path)
        return Document(_core.open_path(path, password), path)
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
            raise Error("the document is closed")
        return self._core

    def _changed(self) -> None:
        self._shown = None

    # -- reading ----------------------------------------------------------------------------

    def _show(self) -> Dict[str, Any]:
        if self._shown is None:
            self._shown = _record(self._job().show())
        return self._shown

    def show(self) -> Dict[str, Any]:
        """The show record: "packet", "fields", "pdfa", "properties" (as stored), "raw" (the
        packet's text, None without one), "findings" (where /Info and XMP disagree, what is wrong
        with the packet) and "warnings"."""
        return copy.deepcopy(self._show())

    @property
    def fields(self) -> Dict[str, Dict[str, Any]]:
        """The well-known fields of both sides, by field name ("title", "author", ...).

        Each is {"infoKey", "xmpProperty", "info", "xmp", "differs"}; an absent value is None.
        """
        return self._show()["fields"]

    @property
    def pdfa(self) -> Optional[Dict[str, str]]:
        """The PDF/A identification the packet claims, {"part", "conformance"}, or None."""
        return self._show()["pdfa"]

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
        return {entry["name"]: copy.deepcopy(entry["value"])
                for entry in self._show().get("properties", [])}

    def get(self, name: str) -> Value:
        """The value of one XMP property (a bare local name finds the first schema that has
        it), shaped as in properties(); None when absent. Dates are PDF dates."""
        return json.loads(self._job().get(name))

    # -- jobs -------------------------------------------------------------------------------

    def set(self, name: str, value: Value) -> List[Dict[str, Any]]:
        """Sets one XMP property and returns the changes (both sides, with the stamps).

        A string replaces the value (a list then holds it alone, a language alternative its
        default item alone); a list sets the whole list; a dict sets the whole language
        alternative, keyed by language; None or "" deletes the property. A property /Info
        mirrors is written to /Info as well. Raises Error for a value that cannot be written.
        """
        changes = json.loads(self._job().set(name, _edits(name, value)))
        self._changed()
        return changes

    def sync(self, prefer_info: bool = False) -> Dict[str, Any]:
        """Brings /Info and the packet into step; the result has "changes" and "inStep".

        The XMP side wins where the two disagree, or /Info with prefer_info. Raises
        UnreadablePacketError when the packet is present but cannot be read.
        """
        result = json.loads(self._job().sync(prefer_info))
        self._changed()
        return result

    def validate(self, mode: Optional[str] = None) -> Dict[str, Any]:
        """Checks the packet against the PDF/A metadata rules of `mode` ("1b" ... "3u").

        Without a mode, the file's own PDF/A identification decides (2b when it claims none).
        The report: "verdict" ("mode", "modeFrom", "passed", "text", "reason"), "findings"
        (each with "severity", "level", "check", "message", "arguments", "clause", "standard",
        "text", "property") and "warnings". Repairs nothing. An unknown mode raises Error.
        """
        return _record(self._job().validate(mode))

    def fix(self, mode: str) -> Dict[str, Any]:
        """Makes every repair the validator knows for `mode` and brings /Info into step.

        Returns "changes" (the fields), "packetChanges" (every packet value removed, added or
        changed) and "report", the validation of the repaired packet.
        """
        result = json.loads(self._job().fix(mode))
        self._changed()
        return result

    def save(self, path: Optional[Any] = None, incremental: Optional[bool] = None) -> None:
        """Writes the document to `path` (default: the path it was opened from).

        incremental None does what the command line does: an update appended to a signed file,
        so its signatures stay valid, and a full rewrite of any other. True appends an update;
        False rewrites in full, and raises SignedFileError for a signed file. A file is replaced
        only once the new one is complete and on disk, so saving over the input is safe.
        """
        if path is None:
            if self._path is None:
                raise Error("a document read from memory needs a path to be saved to")
            path = self._path
        self._job().save(os.fspath(path), incremental)


def _record(answer: Any) -> Dict[str, Any]:
    """A job's record, each finding with the property it concerns."""
    text, properties = answer
    record = json.loads(text)
    for finding, name in zip(record.get("findings", []), properties):
        finding["property"] = name
    return record


def _edits(name: str, value: Value) -> List[str]:
    """The command line's edits that give `name` the whole of `value`."""
    if value is None:
        return [f"{name}="]
    if isinstance(value, str):
        return [f"{name}={value}"]
    if isinstance(value, (list, tuple)):
        items = [_text(item) for item in value]
        if not items:
            return [f"{name}="]
        return [f"{name}={items[0]}"] + [f"{name}+={item}" for item in items[1:]]
    if isinstance(value, dict):
        return _alternative_edits(name, value)
    raise TypeError(f"a value is a str, a list of str, a dict of str or None, not {type(value).__name__}")


def _alternative_edits(name: str, value: Dict[str, str]) -> List[str]:
    # The default item first: it replaces the whole alternative, and the languages follow.
    languages = {_text(lang): _text(text) for lang, text in value.items()}
    default = languages.pop("x-default", None)
    edits = [f"{name}={default}" if default is not None else f"{name}="]
    edits += [f"{name}[{lang}]={text}" for lang, text in languages.items()]
    return edits


def _text(item: Any) -> str:
    if not isinstance(item, str):
        raise TypeError(f"list and dict items are str, not {type(item).__name__}")
    return item
