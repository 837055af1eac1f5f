#!/usr/bin/env python3
"""Runs a command and writes its peak resident memory in KiB to a file.

Stand-in for `/usr/bin/time -f %M -o FILE` where that program is missing:
  maxrss.py FILE command [args...]
The command's standard input, output and error are passed through; the exit status is its own.
"""

import resource
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    status = subprocess.call(sys.argv[2:])
    # Only one child has run, so the children's peak is the command's own (Linux gives KiB).
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    with open(sys.argv[1], "w") as f:
        f.write("%d\n" % peak)
    return status


if __name__ == "__main__":
    sys.exit(main())
