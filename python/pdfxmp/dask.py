"""pdfxmp over many files on a Dask cluster: one row per file, in a pandas DataFrame.

    import pdfxmp.dask
    rows = pdfxmp.dask.validate(paths)                  # a local cluster, one worker per core
    rows[~rows.passed]

    from dask.distributed import Client
    rows = pdfxmp.dask.validate(paths, client=Client("tcp://scheduler:8786"))

The paths are cut into tasks of ``batch_size`` files (200 by default), so that what the
scheduler spends on a task is small beside the work in it. Every worker must read the files
under the same paths (on several machines: shared storage).

Nothing ends a run but the caller: a file that cannot be read or that a job refuses is a row
with its ``read_error``. A file that ends the worker process itself (a fault in native code, or
the worker killed for its memory) takes its task with it; that task's files are then run again
one per task and one at a time, so the file that did it gets a row saying so and every other
file its own row.

Each worker process runs one job at a time (the library's validation context is per process):
give a cluster one thread per worker and as many workers as cores. More threads per worker are
safe, they wait for each other.
"""

from __future__ import annotations

import contextlib
import os
import threading
from typing import Any, Callable, Dict, Iterable, Iterator, List, Optional, Sequence, Union

import pandas as pd

import pdfxmp

DEFAULT_BATCH_SIZE = 200

PathLike = Union[str, "os.PathLike[str]"]
# A function of one path that gives the row's values but for `path` and `read_error`.
RowFunction = Callable[[str], Dict[str, Any]]

# The columns of each job's rows and their types. Nullable types, so that a file that could not
# be read has no counts (<NA>) rather than made-up zeros.
_REPORT_COLUMNS = {
    "path": "object",
    "mode": "object",
    "passed": "boolean",
    "errors": "Int64",
    "warnings": "Int64",
    "first_error": "object",
}
VALIDATE_COLUMNS = {**_REPORT_COLUMNS, "read_error": "object"}
WRITE_COLUMNS = {**_REPORT_COLUMNS, "changes": "Int64", "written": "boolean", "read_error": "object"}

# What a worker says of a file that ended the worker process that read it.
CRASH_MESSAGE = "the worker process ended while processing this file"

# One job at a time in a worker process, whatever its number of threads.
_job_lock = threading.Lock()


def validate(
    paths: Iterable[PathLike],
    mode: Optional[str] = None,
    *,
    client: Any = None,
    batch_size: int = DEFAULT_BATCH_SIZE,
    dataframe: str = "pandas",
) -> Any:
    """Validates each file: path, mode, passed, errors, warnings, first_error, read_error.

    `mode` as for Document.validate (None: the file's own claim, or 2b). A file that cannot
    be read has passed False, no counts and its read_error.
    """
    return map_files(
        _ValidateRow(mode), paths, VALIDATE_COLUMNS, client=client, batch_size=batch_size,
        dataframe=dataframe)


def sync(
    paths: Iterable[PathLike],
    in_place: bool = True,
    *,
    prefer_info: bool = False,
    client: Any = None,
    batch_size: int = DEFAULT_BATCH_SIZE,
    dataframe: str = "pandas",
) -> Any:
    """Brings /Info and XMP into step in each file, as Document.sync does.

    With in_place, a file that changed is saved over itself (atomically; incrementally when it
    is signed); without, nothing is written and the rows say what would change. Columns: those
    of validate() (passed: nothing was left out of step; mode: none) plus changes and written.
    """
    job = _SyncRow(in_place, prefer_info)
    return map_files(
        job, paths, WRITE_COLUMNS, client=client, batch_size=batch_size, dataframe=dataframe)


def fix(
    paths: Iterable[PathLike],
    mode: str,
    in_place: bool = True,
    *,
    client: Any = None,
    batch_size: int = DEFAULT_BATCH_SIZE,
    dataframe: str = "pandas",
) -> Any:
    """Repairs each file for `mode`, as Document.fix does, saving it over itself with in_place.

    The columns of sync(); mode, passed and the counts are those of the repaired file's
    validation, changes counts the values the repair changed.
    """
    job = _FixRow(mode, in_place)
    return map_files(
        job, paths, WRITE_COLUMNS, client=client, batch_size=batch_size, dataframe=dataframe)


def map_files(
    function: RowFunction,
    paths: Iterable[PathLike],
    columns: Dict[str, str],
    *,
    client: Any = None,
    batch_size: int = DEFAULT_BATCH_SIZE,
    dataframe: str = "pandas",
) -> Any:
    """Runs `function` on each path, in tasks of `batch_size` paths; one row per path.

    `columns` maps each column to its pandas type and holds "path" and "read_error"; `function`
    (picklable, and importable on the workers) gives the other values. What it raises for a file
    becomes that row's read_error. `dataframe` "pandas" gathers the rows into one pandas
    DataFrame in the order of `paths`; "dask" leaves them on the cluster as a dask DataFrame
    (for more rows than the caller's memory holds), which needs a client that outlives the call.
    """
    if batch_size < 1:
        raise ValueError("batch_size must be at least 1")
    if dataframe not in ("pandas", "dask"):
        raise ValueError('dataframe must be "pandas" or "dask"')
    paths = [os.fspath(path) for path in paths]
    batches = [(start, paths[start:start + batch_size]) for start in range(0, len(paths), batch_size)]
    with _client_for(client, keep=dataframe == "dask") as active:
        parts = _run_batches(active, function, columns, batches, gather=dataframe == "pandas")
        if dataframe == "dask":
            return _dask_frame(active, parts, columns)
        return _concat(parts, columns)


@contextlib.contextmanager
def _client_for(client: Any, keep: bool) -> Iterator[Any]:
    """The given client, else the process's current one, else a local cluster for the call."""
    if client is not None:
        yield client
        return
    import distributed

    try:
        yield distributed.get_client()
        return
    except ValueError:
        pass
    if keep:
        raise ValueError("a dask DataFrame stays on its cluster: pass client= (or start a Client)")
    # A worker process that a file ends is restarted by its nanny; by default the cluster closes
    # the nanny for good when the new process is not back within 15 s, which a loaded machine
    # can take, and the tasks left then wait for ever. The cluster built here waits an hour
    # instead. The setting is read when a worker is lost, so it stays in force for the whole
    # call; it is undone when the call returns, and a caller's own client is left to its own.
    import dask

    with dask.config.set({"distributed.deploy.lost-worker-timeout": "1h"}):
        with distributed.LocalCluster(threads_per_worker=1, processes=True) as cluster:
            with distributed.Client(cluster) as local:
                yield local


def _run_batches(client: Any, function: RowFunction, columns: Dict[str, str],
                 batches: Sequence[tuple], gather: bool) -> List[Any]:
    """The parts of the result in the order of the paths: a batch's frame (fetched as soon as
    its task ends, in the background, so that a worker that dies later cannot lose it) or,
    without `gather`, its future.

    A batch whose task ended its worker is run again file by file, one task at a time once the
    batches are done: the file that ends a worker is then alone on the cluster when it does, and
    takes no other file's task with it. A batch whose task failed of itself (the function could
    not be loaded on the worker) gives each of its files a row with that error."""
    import distributed

    futures = _submit(client, function, columns, batches)
    todo = {future.key: batch for future, batch in zip(futures, batches)}
    parts: Dict[int, Any] = {}
    alone: List[tuple] = []
    for outcome in distributed.as_completed(futures, with_results=gather, raise_errors=False):
        future, result = outcome if gather else (outcome, None)
        start, paths = todo.pop(future.key)
        if future.status == "finished" and not isinstance(result, BaseException):
            parts[start] = result if gather else future
        elif _failed_of_itself(future):
            parts[start] = _failed_frame(start, paths, _describe(future.exception()), columns)
        else:
            alone += [(start + offset, path) for offset, path in enumerate(paths)]
    for start, path in alone:
        parts[start] = _run_alone(client, function, columns, start, path, gather)
    return [parts[start] for start in sorted(parts)]


def _failed_of_itself(future: Any) -> bool:
    """The task raised (every file's failure is caught in it, so this is the task's own), as
    opposed to a worker that ended under it or a result that was lost."""
    from distributed.scheduler import KilledWorker

    return future.status == "error" and not isinstance(future.exception(), KilledWorker)


def _run_alone(client: Any, function: RowFunction, columns: Dict[str, str], start: int,
               path: str, gather: bool) -> Any:
    future = _submit(client, function, columns, [(start, [path])])[0]
    try:
        frame = future.result()
    except Exception as error:  # the worker ended while it read this file, on every try
        return _failed_frame(start, [path], f"{CRASH_MESSAGE} ({_describe(error)})", columns)
    return frame if gather else future


def _submit(client: Any, function: RowFunction, columns: Dict[str, str],
            batches: Sequence[tuple]) -> List[Any]:
    return client.map(_run_batch, [start for start, _ in batches], [paths for _, paths in batches],
                      function=function, columns=columns, pure=False)


def _run_batch(start: int, paths: List[str], function: RowFunction,
               columns: Dict[str, str]) -> pd.DataFrame:
    """The task: a row for each path, a failure of one path its row's read_error."""
    rows = []
    with _job_lock:
        for path in paths:
            rows.append(_row(function, path))
    return _frame(rows, columns, start)


def _row(function: RowFunction, path: str) -> Dict[str, Any]:
    try:
        values = function(path)
    except Exception as error:  # every failure of one file is that file's row
        return {"path": path, "passed": False, "written": False, "read_error": _describe(error)}
    return {"path": path, **values, "read_error": None}


def _describe(error: BaseException) -> str:
    if isinstance(error, pdfxmp.Error):
        return str(error)
    return f"{type(error).__name__}: {error}"


def _failed_frame(start: int, paths: List[str], reason: str,
                  columns: Dict[str, str]) -> pd.DataFrame:
    rows = [{"path": path, "passed": False, "written": False, "read_error": reason}
            for path in paths]
    return _frame(rows, columns, start)


def _frame(rows: List[Dict[str, Any]], columns: Dict[str, str], start: int) -> pd.DataFrame:
    # Column by column, each of its type at once (twice as fast as a frame of dicts converted),
    # None where a row has no value.
    data = {column: pd.array([row.get(column) for row in rows], dtype=dtype)
            for column, dtype in columns.items()}
    return pd.DataFrame(data, index=pd.RangeIndex(start, start + len(rows)))


def _concat(frames: List[pd.DataFrame], columns: Dict[str, str]) -> pd.DataFrame:
    if not frames:
        return _frame([], columns, 0)
    return pd.concat(frames).astype(columns)


def _dask_frame(client: Any, parts: List[Any], columns: Dict[str, str]) -> Any:
    import dask.dataframe

    parts = [client.scatter(part) if isinstance(part, pd.DataFrame) else part for part in parts]
    meta = _frame([], columns, 0)
    if not parts:
        return dask.dataframe.from_pandas(meta, npartitions=1)
    return dask.dataframe.from_delayed(parts, meta=meta, verify_meta=False)


# The jobs' rows. Classes rather than closures, so that they pickle by reference to this module.

def _counts(findings: Sequence[Dict[str, Any]]) -> Dict[str, Any]:
    errors = [finding for finding in findings if finding.get("severity") == 2]
    warnings = [finding for finding in findings if finding.get("severity") == 1]
    return {
        "errors": len(errors),
        "warnings": len(warnings),
        "first_error": errors[0].get("text") if errors else None,
    }


def _save_if_changed(document: Any, result: Dict[str, Any], in_place: bool) -> bool:
    """Saves a document a job changed over its file; whether the file was written."""
    if not in_place or result["inStep"]:
        return False
    return not document.save()["unchanged"]


class _ValidateRow:
    def __init__(self, mode: Optional[str]) -> None:
        self.mode = mode

    def __call__(self, path: str) -> Dict[str, Any]:
        with pdfxmp.open(path) as document:
            report = document.validate(self.mode)
        verdict = report["verdict"]
        return {"mode": verdict["mode"], "passed": verdict["passed"], **_counts(report["findings"])}


class _SyncRow:
    def __init__(self, in_place: bool, prefer_info: bool) -> None:
        self.in_place = in_place
        self.prefer_info = prefer_info

    def __call__(self, path: str) -> Dict[str, Any]:
        with pdfxmp.open(path) as document:
            result = document.sync(prefer_info=self.prefer_info)
            written = _save_if_changed(document, result, self.in_place)
        return {
            "mode": None,
            "passed": not result.get("leftAlone") and _counts(result["findings"])["errors"] == 0,
            "changes": len(result["changes"]),
            "written": written,
            **_counts(result["findings"]),
        }


class _FixRow:
    def __init__(self, mode: str, in_place: bool) -> None:
        self.mode = mode
        self.in_place = in_place

    def __call__(self, path: str) -> Dict[str, Any]:
        with pdfxmp.open(path) as document:
            result = document.fix(self.mode)
            changes = len(result["changes"]) + len(result["packetChanges"])
            written = _save_if_changed(document, result, self.in_place)
        return {
            "mode": result["verdict"]["mode"],
            "passed": result["verdict"]["passed"],
            "changes": changes,
            "written": written,
            **_counts(result["remaining"]),
        }
