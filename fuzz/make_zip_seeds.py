#!/usr/bin/env python3
"""Writes the tiny seed archives of the zip_extract fuzz target into fuzz/seeds/zip_extract/.

Each shows the fuzzer one shape the extractor must handle: plain files and folders, a stored and a deflated
entry, a folder entry alone, an entry that climbs out, an absolute entry, a symbolic link, one name twice,
an empty archive. Run it again after changing the list; the outputs are committed."""

import os
import stat
import sys
import warnings
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "seeds", "zip_extract")
STAMP = (2026, 1, 1, 0, 0, 0)  # fixed, so reruns give the same bytes


def entry(name, mode=0o644, method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = method
    info.create_system = 3  # Unix: the mode goes in the upper half of the external attributes
    info.external_attr = mode << 16
    return info


def write(name, entries):
    with zipfile.ZipFile(os.path.join(OUT, name), "w") as archive:
        for info, data in entries:
            archive.writestr(info, data)


def main():
    warnings.filterwarnings("ignore", "Duplicate name")  # twice.zip means it
    os.makedirs(OUT, exist_ok=True)
    write("files.zip", [
        (entry("Assets/"), b""),
        (entry("Assets/Plugins/Tools/readme.txt"), b"tools\n" * 8),
        (entry("Assets/stored.bin", method=zipfile.ZIP_STORED), bytes(range(32))),
        (entry("pkg.callsimpackage"), b"package"),
    ])
    write("folder.zip", [(entry("only/", stat.S_IFDIR | 0o755), b"")])
    write("climb.zip", [(entry("a/../../outside.txt"), b"x")])
    write("absolute.zip", [(entry("/tmp/absolute.txt"), b"x")])
    write("link.zip", [(entry("link", stat.S_IFLNK | 0o777), b"../outside")])
    write("twice.zip", [(entry("same.txt"), b"one"), (entry("same.txt"), b"two")])
    write("empty.zip", [])
    return 0


if __name__ == "__main__":
    sys.exit(main())
