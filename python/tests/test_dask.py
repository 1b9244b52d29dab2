"""pdfxmp.dask on a local cluster of two worker processes: rows match the job layer's results
one by one, and neither a bad file nor a file that ends its worker process stops the run."""

import contextlib
import os
import shutil

import pandas as pd
import pytest

distributed = pytest.importorskip("distributed")
import dask  # noqa: E402

import pdfxmp  # noqa: E402
import pdfxmp.dask  # noqa: E402

from conftest import SAMPLE, TITLE_PACKET, make_pdf, needs  # noqa: E402

pytestmark = pytest.mark.dask

# The name of the file that the crashing row function takes down its worker with.
CRASHING = "crash.pdf"


@contextlib.contextmanager
def local_client(n_workers, threads_per_worker):
    """A client of a local cluster of worker processes that waits for a worker's restart however
    long it takes. By default a cluster closes a worker's nanny for good when the restarted
    process is not back 15 s after the old one ended (distributed.deploy.lost-worker-timeout);
    the crash test ends a worker eight times, and on a loaded machine both nannies could be
    closed, leaving its tasks to wait for ever. The dashboard takes a free port (None stands for
    8787, which another run may hold)."""
    with dask.config.set({"distributed.deploy.lost-worker-timeout": "1h"}):
        with distributed.LocalCluster(n_workers=n_workers, threads_per_worker=threads_per_worker,
                                      processes=True, dashboard_address=":0") as cluster:
            with distributed.Client(cluster) as client:
                yield client


@pytest.fixture(scope="module")
def client():
    with local_client(n_workers=2, threads_per_worker=1) as client:
        yield client


def crash_or_fail(path):
    """A row function: ends the worker process on CRASHING, raises on "bad", else a row."""
    name = os.path.basename(path)
    if name == CRASHING:
        os._exit(70)
    if name.startswith("bad"):
        raise ValueError("refused " + name)
    return {"mode": name, "passed": True, "errors": 0, "warnings": 0, "first_error": None}


def test_a_crashing_file_and_a_failing_one_are_rows_and_no_other_row_is_lost(client, tmp_path):
    names = [f"good{index}.pdf" for index in range(9)]
    names[2] = CRASHING
    names[6] = "bad.pdf"
    paths = [str(tmp_path / name) for name in names]

    rows = pdfxmp.dask.map_files(crash_or_fail, paths, pdfxmp.dask.VALIDATE_COLUMNS,
                                 client=client, batch_size=4)

    assert list(rows.path) == paths
    by_name = dict(zip(names, rows.itertuples()))
    assert by_name[CRASHING].read_error.startswith(pdfxmp.dask.CRASH_MESSAGE)
    assert by_name["bad.pdf"].read_error == "ValueError: refused bad.pdf"
    for name in names:
        if name not in (CRASHING, "bad.pdf"):
            assert by_name[name].mode == name and by_name[name].passed
            assert by_name[name].read_error is None
    # A row that could not be made has no counts, rather than zeros; no text is NaN.
    assert rows.errors.isna().tolist() == [name in (CRASHING, "bad.pdf") for name in names]
    assert all(value is None for value in rows.first_error)


def wrong_counts(path):
    """A row function whose counts are not numbers: its task cannot make its frame."""
    return {"errors": "several"}


def test_a_task_that_fails_of_itself_gives_each_of_its_files_its_error(client, tmp_path):
    paths = [str(tmp_path / f"file{index}.pdf") for index in range(5)]
    rows = pdfxmp.dask.map_files(wrong_counts, paths, pdfxmp.dask.VALIDATE_COLUMNS,
                                 client=client, batch_size=2)
    assert list(rows.path) == paths
    assert rows.read_error.str.startswith("ValueError: invalid literal").all()
    assert not rows.passed.any()


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    """Good files of several kinds, and a bad one (not a PDF) among them."""
    folder = tmp_path_factory.mktemp("files")
    paths = []
    for index in range(5):
        copy = folder / f"sample{index}.pdf"
        shutil.copyfile(SAMPLE, copy)
        paths.append(copy)
    paths.insert(2, make_pdf(folder / "titled.pdf", info={"Title": "Info"}, xmp=TITLE_PACKET))
    paths.insert(4, make_pdf(folder / "bare.pdf", info={"Title": "Only /Info"}))
    bad = folder / "bad.pdf"
    bad.write_text("not a PDF\n")
    paths.insert(3, bad)
    return [str(path) for path in paths]


def expected_validate_row(path, mode):
    try:
        with pdfxmp.open(path) as document:
            report = document.validate(mode)
    except pdfxmp.Error as error:
        return {"passed": False, "errors": None, "read_error": str(error)}
    errors = [f for f in report["findings"] if f["severity"] == 2]
    return {
        "mode": report["verdict"]["mode"],
        "passed": report["verdict"]["passed"],
        "errors": len(errors),
        "warnings": sum(1 for f in report["findings"] if f["severity"] == 1),
        "first_error": errors[0]["text"] if errors else None,
        "read_error": None,
    }


@pytest.mark.parametrize("mode", [None, "1b"])
def test_validate_rows_match_the_job_layer_file_by_file(client, files, mode):
    rows = pdfxmp.dask.validate(files, mode, client=client, batch_size=3)
    assert list(rows.path) == files
    for path, row in zip(files, rows.to_dict("records")):
        for column, value in expected_validate_row(path, mode).items():
            if value is None:
                assert row[column] is None or row[column] is pd.NA, (path, column)
            else:
                assert row[column] == value, (path, column)


def test_validate_as_a_dask_dataframe_holds_the_same_rows(client, files):
    rows = pdfxmp.dask.validate(files, client=client, batch_size=3)
    lazy = pdfxmp.dask.validate(files, client=client, batch_size=3, dataframe="dask")
    assert lazy.npartitions == 3
    assert lazy.compute().equals(rows)


def test_a_worker_of_several_threads_runs_its_files_in_turn(slow, tmp_path):
    # The threads of one worker process share its one validation context: without taking turns
    # they would refuse each other's files as busy.
    paths = []
    for index in range(4):
        paths.append(str(tmp_path / f"slow{index}.pdf"))
        shutil.copyfile(slow, paths[-1])
    with local_client(n_workers=1, threads_per_worker=4) as client:
        rows = pdfxmp.dask.validate(paths, client=client, batch_size=1)
    assert rows.read_error.isna().all(), rows.read_error.tolist()


def _copies(files, folder):
    """Copies of `files` in `folder`, for a run that writes them in place."""
    copies = []
    for path in files:
        copy = folder / os.path.basename(path)
        shutil.copyfile(path, copy)
        copies.append(str(copy))
    return copies


@needs("sync", "save")
def test_sync_in_place_writes_the_files_it_changes_and_a_second_run_changes_nothing(
        client, files, tmp_path):
    copies = _copies(files, tmp_path)
    dry = pdfxmp.dask.sync(copies, in_place=False, client=client, batch_size=2)
    first = pdfxmp.dask.sync(copies, client=client, batch_size=2)
    second = pdfxmp.dask.sync(copies, client=client, batch_size=2)

    readable = first.read_error.isna()
    assert readable.tolist() == [not path.endswith("bad.pdf") for path in copies]
    assert (dry.changes[readable] == first.changes[readable]).all()
    assert not dry.written.any()
    assert (first.written == (first.changes > 0).fillna(False)).all()
    assert first.written[readable].all()  # every good file disagreed or lacked a side
    assert (second.changes[readable] == 0).all() and not second.written.any()
    assert second.passed[readable].all()


@needs("fix", "save")
def test_fix_repairs_in_place_and_its_rows_give_the_verdict_of_the_repaired_file(
        client, files, tmp_path):
    copies = _copies(files, tmp_path)
    fixed = pdfxmp.dask.fix(copies, "2b", client=client, batch_size=4)
    after = pdfxmp.dask.validate(copies, "2b", client=client, batch_size=4)

    readable = fixed.read_error.isna()
    assert (fixed.passed[readable] == after.passed[readable]).all()
    assert after.passed[readable].all()
    assert fixed.read_error[~readable].str.contains("bad.pdf").all()


def test_no_paths_give_an_empty_frame_with_the_columns(client):
    rows = pdfxmp.dask.validate([], client=client)
    assert rows.empty and list(rows.columns) == list(pdfxmp.dask.VALIDATE_COLUMNS)
