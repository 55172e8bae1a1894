#!/usr/bin/env python3
"""The reference of the backup benchmark: Python's zipfile on the folder zip_bench.exe laid out.

  zip_reference.py <folder>   writes <folder>/python.zip from <folder>/data (ZIP_DEFLATED, level 6,
                              the files in the benchmark's order) and extracts it to
                              <folder>/python-out with extractall, best of five each
"""
import os
import shutil
import sys
import time
import zipfile


def walk(top, prefix=""):
    names = sorted(os.listdir(top))
    files = [n for n in names if not os.path.isdir(os.path.join(top, n)) and n != "done"]
    folders = [n for n in names if os.path.isdir(os.path.join(top, n))]
    for n in files:
        yield os.path.join(top, n), prefix + n
    for n in folders:
        yield from walk(os.path.join(top, n), prefix + n + "/")


def main(folder):
    items = list(walk(os.path.join(folder, "data")))
    archive, out = os.path.join(folder, "python.zip"), os.path.join(folder, "python-out")
    write = extract = float("inf")
    for _ in range(5):
        t0 = time.perf_counter()
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
            for path, name in items:
                z.write(path, name)
        write = min(write, time.perf_counter() - t0)
    for _ in range(5):
        shutil.rmtree(out, ignore_errors=True)
        t0 = time.perf_counter()
        with zipfile.ZipFile(archive) as z:
            z.extractall(out)
        extract = min(extract, time.perf_counter() - t0)
    print("files: %d\nwrite: %.3f\nextract: %.3f\narchive bytes: %d" % (len(items), write, extract, os.path.getsize(archive)))


if __name__ == "__main__":
    main(sys.argv[1])
