#!/usr/bin/env python3
"""The file work of a safe catalogue replacement, with nothing else: for every FILES.BBS below
the current directory, read it, write its bytes unchanged to FILES.SRT, fsync that, link the
catalogue as FILES.BAK, rename FILES.SRT onto the catalogue and fsync the directory.

No parsing, no sorting, no editing: what any program pays on this file system to replace
every catalogue of a tree as safely as tavlorn does. The benchmark shows it beside tavlorn's
tree mode so that the cost of the replacement itself can be told from tavlorn's own.
"""

import os


def replace(directory, name):
    catalogue = os.path.join(directory, name)
    new = os.path.join(directory, "FILES.SRT")
    with open(catalogue, "rb") as f:
        data = f.read()
    with open(new, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.link(catalogue, os.path.join(directory, "FILES.BAK"))
    os.rename(new, catalogue)
    fd = os.open(directory, os.O_RDONLY | os.O_DIRECTORY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def main():
    for root, dirs, files in os.walk("."):
        dirs.sort()
        for name in files:
            if name.lower() == "files.bbs":
                replace(root, name)


if __name__ == "__main__":
    main()
