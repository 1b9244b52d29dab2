"""Threads: a job releases the GIL while it runs, and a second thread's job is refused with a
clear error instead of racing it (the validation context is per process)."""

import threading
import time

import pytest

import pdfxmp

from conftest import make_pdf, packet


@pytest.fixture(scope="module")
def slow(tmp_path_factory):
    """A file whose packet takes a good part of a second to validate: 100,000 keywords."""
    items = "".join(f"<rdf:li>keyword {index}</rdf:li>" for index in range(100_000))
    body = f"<dc:subject><rdf:Bag>{items}</rdf:Bag></dc:subject>"
    return make_pdf(tmp_path_factory.mktemp("slow") / "slow.pdf", xmp=packet(body))


class JobThread(threading.Thread):
    """Validates `path` once, noting when the call began and ended."""

    def __init__(self, path):
        super().__init__()
        self.path = path
        self.entering = threading.Event()
        self.began = self.ended = None
        self.report = self.error = None

    def run(self):
        with pdfxmp.open(self.path) as document:
            self.entering.set()
            self.began = time.perf_counter()
            try:
                self.report = document.validate()
            except Exception as error:  # the test says which
                self.error = error
            self.ended = time.perf_counter()


def test_other_threads_run_while_a_job_runs(slow):
    job = JobThread(slow)
    ticks = []
    job.start()
    job.entering.wait()
    while job.is_alive():
        ticks.append(time.perf_counter())
    job.join()
    assert job.error is None
    # Were the GIL held for the whole call, this thread could not have run inside it.
    inside = [tick for tick in ticks if job.began + 0.02 < tick < job.ended - 0.02]
    assert job.ended - job.began > 0.1 and len(inside) > 100


def test_a_second_thread_is_refused_while_a_job_runs_and_the_first_is_unharmed(slow, sample):
    document, other = pdfxmp.open(slow), pdfxmp.open(sample)
    alone = document.validate()
    reports, refusals, stop = [], [], threading.Event()

    def validate_until_stopped():
        while not stop.is_set():
            try:
                reports.append(document.validate())
            except pdfxmp.Error as error:  # this thread may be the one refused, now and then
                refusals.append(error)

    worker = threading.Thread(target=validate_until_stopped)
    worker.start()
    try:
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                other.validate()
            except pdfxmp.Error as error:
                refused = error
                break
        else:
            pytest.fail("no job of this thread was refused while the other thread ran jobs")
    finally:
        stop.set()
        worker.join()
    assert refused.kind == "busy" and "one job at a time per process" in str(refused)
    assert all(error.kind == "busy" for error in refusals)
    assert reports and all(report == alone for report in reports)
    # Once the other thread has stopped, the lock is free again.
    assert other.validate()["verdict"]["mode"] == "2b"
    document.close()
    other.close()
