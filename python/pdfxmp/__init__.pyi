# Type hints of the pdfxmp package. A record is the file's object of the command line's --json
# output for the job (docs/pdfxmp-output.schema.json), each finding with its "property".
import os
from typing import IO, Any, Dict, List, Literal, Optional, TypedDict, Union

__version__: str

Value = Union[None, str, List[str], Dict[str, str]]
Source = Union[str, os.PathLike[str], bytes, bytearray, memoryview, IO[bytes]]
Record = Dict[str, Any]

class Error(Exception):
    # "password needed", "password wrong", "not a PDF", "unreadable packet", "signed file",
    # "input or output", "bad argument", "busy" (another thread runs a job) or "other".
    kind: str

class PasswordError(Error): ...
class UnreadablePacketError(Error): ...
class SignedFileError(Error): ...

class Field(TypedDict):
    infoKey: Optional[str]
    xmpProperty: str
    info: Optional[str]
    xmp: Optional[str]
    differs: bool

class PdfaClaim(TypedDict):
    part: str
    conformance: str
    revision: str

class Finding(TypedDict):
    severity: Literal[1, 2]
    level: Literal["warning", "error"]
    check: str
    message: str
    arguments: List[Optional[str]]
    clause: Optional[str]
    standard: Optional[str]
    text: str
    property: Optional[str]

class Verdict(TypedDict):
    mode: str
    modeFrom: Literal["option", "file", "default"]
    passed: bool
    text: str
    reason: Optional[str]

class SaveResult(TypedDict):
    output: str
    unchanged: bool
    warnings: List[str]

def open(source: Source, password: Optional[str] = ...) -> Document: ...

class Document:
    def __enter__(self) -> Document: ...
    def __exit__(self, *exc: Any) -> None: ...
    def close(self) -> None: ...
    @property
    def path(self) -> Optional[str]: ...
    @property
    def fields(self) -> Dict[str, Field]: ...
    @property
    def pdfa(self) -> Optional[PdfaClaim]: ...
    @property
    def packet(self) -> Literal["parsed", "not understood", "unusable", "absent"]: ...
    @property
    def signed(self) -> bool: ...
    def show(self) -> Record: ...
    def properties(self) -> Dict[str, Value]: ...
    def get(self, name: str) -> Value: ...
    def set(self, name: str, value: Value, replace_unreadable: bool = ...) -> Record: ...
    def sync(self, prefer_info: bool = ..., replace_unreadable: bool = ...) -> Record: ...
    def regen(self, prefer_info: bool = ..., remove_pdfa_label: bool = ...,
              replace_unreadable: bool = ...) -> Record: ...
    def validate(self, mode: Optional[str] = ...) -> Record: ...
    def fix(self, mode: str, replace_unreadable: bool = ...) -> Record: ...
    def save(self, path: Union[None, str, os.PathLike[str]] = ...,
             incremental: Optional[bool] = ..., force: bool = ...) -> SaveResult: ...
