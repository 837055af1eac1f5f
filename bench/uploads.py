#!/usr/bin/env python3
"""Makes a directory of uploads for timing the reading of their descriptions.

  uploads.py --out DIR [--count N] [--size BYTES] [--seed S]
      DIR/UPL00001.ZIP ...  N ZIP files (default 1000) of about BYTES each (default 20000),
                            each with a FILE_ID.DIZ of 3 to 10 lines, at the start or the end
      DIR/expect.json       {file name: [description lines]}, the lines each FILE_ID.DIZ holds

The rest of each archive is a program-like member of random bytes mixed with runs of text,
so that it neither compresses to nothing nor is all noise. A fixed seed gives the same files.
"""

import argparse
import json
import os
import random
import zipfile

WORDS = (
    "the best shareware utility for DOS fast small archiver terminal program offline mail "
    "reader text editor game adventure arcade puzzle VGA sound driver patch new version "
    "registered FidoNet nodelist door sysop BBS users files menus colour ANSI"
).split()


def description(rng):
    lines = []
    for _ in range(rng.randint(3, 10)):
        line = ""
        while True:
            word = rng.choice(WORDS)
            if len(line) + len(word) + 1 > 45:
                break
            line = f"{line} {word}" if line else word
        lines.append(line)
    return lines


def program(rng, size):
    parts = []
    total = 0
    while total < size:
        if rng.random() < 0.5:
            chunk = rng.randbytes(rng.randint(200, 2000))
        else:
            chunk = " ".join(rng.choice(WORDS) for _ in range(rng.randint(20, 200))).encode()
        parts.append(chunk)
        total += len(chunk)
    return b"".join(parts)[:size]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--size", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    expect = {}
    for number in range(1, args.count + 1):
        name = f"UPL{number:05d}.ZIP"
        lines = description(rng)
        diz = ("FILE_ID.DIZ", "".join(line + "\r\n" for line in lines).encode("ascii"))
        # The packed program member makes up most of the size: random bytes pack to about
        # themselves, text to a third.
        exe = ("PROGRAM.EXE", program(rng, int(args.size * 1.4)))
        members = [diz, exe] if rng.random() < 0.5 else [exe, diz]
        with zipfile.ZipFile(os.path.join(args.out, name), "w", zipfile.ZIP_DEFLATED) as archive:
            for member, data in members:
                archive.writestr(member, data)
        expect[name] = lines
    with open(os.path.join(args.out, "expect.json"), "w", encoding="ascii") as out:
        json.dump(expect, out, indent=0)


if __name__ == "__main__":
    main()
