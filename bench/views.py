#!/usr/bin/env python3
"""The areas of the views' benchmark.

  views.py files --tree DIR --every N
      in every directory of DIR, a file for each name its FILES.BBS lists but
      every N-th (which stays missing, in every letter case); sparse files of
      the size the entry line gives, or 1 KiB, dated in the past; prints the
      names and how many are present as JSON
  views.py scale --dirs D --entries N --out DIR
      D directories (100 a level) with a FILES.BBS of N entry lines each and no
      files: the tree of the memory row
"""

import argparse
import json
import os
import re

SIZE = re.compile(rb"^(\d+) ")


def cmd_files(args):
    """Every name is looked up without regard to letter case, as tavlorn does: a name is missing
    only when no name of the same capitals gets a file."""
    names = present = counted = 0
    for root, dirs, files in os.walk(args.tree):
        for catalogue in files:
            if catalogue.lower() != "files.bbs":
                continue
            with open(os.path.join(root, catalogue), "rb") as f:
                lines = f.read().split(b"\r\n")
            groups = {}  # capitals -> [(name, size)], in the order read
            for line in lines:
                if not line or line[:1] == b" ":
                    continue
                name, _, rest = line.partition(b" ")
                group = groups.setdefault(name.upper(), [])
                if any(name == seen for seen, _ in group):
                    continue
                size = SIZE.match(rest.lstrip(b" "))
                group.append((name, int(size.group(1)) if size else 1024))
            for group in groups.values():
                names += len(group)
                counted += 1
                if counted % args.every == 0:
                    continue
                for name, size in group:
                    path = os.path.join(root.encode(), name)
                    with open(path, "wb") as f:
                        f.truncate(size)
                    os.utime(path, (1e9, 1e9))
                present += len(group)
    print(json.dumps({"names": names, "present": present}))
    return 0


def cmd_scale(args):
    for i in range(args.dirs):
        directory = os.path.join(args.out, "A%03d" % (i // 100), "D%05d" % i)
        os.makedirs(directory, exist_ok=True)
        with open(os.path.join(directory, "FILES.BBS"), "wb") as f:
            f.write(b"".join(b"F%05d%03d.ZIP  File %d of area %d\r\n" % (i, e, e, i)
                             for e in range(args.entries)))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("files")
    p.add_argument("--tree", required=True)
    p.add_argument("--every", type=int, default=20)
    p = sub.add_parser("scale")
    p.add_argument("--dirs", type=int, required=True)
    p.add_argument("--entries", type=int, required=True)
    p.add_argument("--out", required=True)
    args = parser.parse_args()
    return cmd_files(args) if args.command == "files" else cmd_scale(args)


if __name__ == "__main__":
    raise SystemExit(main())
