#!/usr/bin/env python3
"""pdfxmp.dask.validate on one machine with 1, 2, 4 and 8 worker processes.

    /usr/bin/python3 bench/dask_scaling.py [--build build/ci] [--files 20000] [--rounds 3]
                                           [--workers 1,2,4,8] [FOLDER]

The PDF files under FOLDER (default ../shared/corpus) are replicated to --files names by hard
links in a temporary folder (on the same file system), so that every file is a distinct path
but the page cache holds the corpus once. For each number of workers a LocalCluster of that
many processes (one thread each) validates all the names; the rounds alternate the worker
counts and the median gives files per second and the efficiency against linear scaling from
one worker.

The scheduler's overhead per task is measured apart: the same number of tasks of the same
batch size, whose row function does nothing, on the largest cluster.
"""

import argparse
import os
import pathlib
import shutil
import statistics
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]


def replicate(folder, count, into):
    sources = sorted(p for p in pathlib.Path(folder).rglob("*")
                     if p.suffix.lower() == ".pdf" and p.is_file())
    if not sources:
        sys.exit(f"no PDF files under {folder}")
    paths = []
    for index in range(count):
        link = into / f"{index // 1000:03d}" / f"{index:06d}.pdf"
        link.parent.mkdir(exist_ok=True)
        os.link(sources[index % len(sources)], link)
        paths.append(str(link))
    return paths


def nothing(path):
    return {}


def timed_run(distributed, pdfxmp_dask, workers, paths, batch_size, function=None):
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            client.wait_for_workers(workers)
            # Each worker imports the package and loads its template before the clock starts.
            client.run(lambda: __import__("pdfxmp.dask"))
            pdfxmp_dask.validate(paths[:workers * 2], client=client, batch_size=1)
            started = time.perf_counter()
            if function is None:
                rows = pdfxmp_dask.validate(paths, client=client, batch_size=batch_size)
            else:
                rows = pdfxmp_dask.map_files(function, paths, {"path": "object",
                                                               "read_error": "object"},
                                             client=client, batch_size=batch_size)
            elapsed = time.perf_counter() - started
    assert len(rows) == len(paths)
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default=str(ROOT.parent / "shared" / "corpus"))
    parser.add_argument("--build", default=str(ROOT / "build" / "ci"))
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--workers", default="1,2,4,8")
    parser.add_argument("--batch-size", type=int, default=200)
    options = parser.parse_args()
    sys.path.insert(0, str(pathlib.Path(options.build) / "python"))
    os.environ["PYTHONPATH"] = str(pathlib.Path(options.build) / "python")
    os.environ.setdefault("PDFXMP_RESOURCES", str(ROOT / "resources"))
    import distributed
    import pdfxmp.dask

    counts = [int(n) for n in options.workers.split(",")]
    folder = pathlib.Path(tempfile.mkdtemp(prefix="pdfxmp-dask-"))
    try:
        paths = replicate(options.folder, options.files, folder)
        print(f"{len(paths)} files, batches of {options.batch_size}, "
              f"{os.cpu_count()} cores, load {os.getloadavg()}")
        times = {n: [] for n in counts}
        for _ in range(options.rounds):
            for n in counts:
                times[n].append(timed_run(distributed, pdfxmp.dask, n, paths, options.batch_size))
        largest = max(counts)
        idle = [timed_run(distributed, pdfxmp.dask, largest, paths, options.batch_size, nothing)
                for _ in range(options.rounds)]
        print(f"load after {os.getloadavg()}")
    finally:
        shutil.rmtree(folder)
    base = len(paths) / statistics.median(times[counts[0]]) / counts[0]
    for n in counts:
        rate = len(paths) / statistics.median(times[n])
        print(f"{n:2} workers  {rate:8.0f} files/s  efficiency {rate / (base * n):.2f}")
    tasks = -(-len(paths) // options.batch_size)
    per_task = statistics.median(idle) / tasks * largest
    print(f"{tasks} tasks doing nothing on {largest} workers: {statistics.median(idle):.2f} s, "
          f"{per_task * 1e3:.1f} ms of a worker per task")


if __name__ == "__main__":
    main()
