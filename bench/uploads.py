#!/usr/bin/env python3
"""Makes a directory of uploads for timing the reading of their descriptions.

  uploads.py --out DIR [--count N] [--size BYTES] [--seed S] [--sources | --arj]
      DIR/UPL00001.ZIP ...  N ZIP files (default 1000) of about BYTES each (default 20000),
                            each with a FILE_ID.DIZ of 3 to 10 lines, at the start or the end
      DIR/expect.json       {file name: [description lines]}, the lines each upload gets

With --arj every tenth upload is an ARJ archive of the same members (UPL00010.ARJ, ...), made
by arj with its default method.

With --sources the directory also holds what a sysop's area does: a .TIC file beside every
second upload (UPL00002.TIC, ...: its LDesc lines, its right Crc and Size, CR LF or LF) and a
DESCRIPT.ION of N lines, one for every second upload (half of them with a .TIC, which wins)
and the rest for files that are gone; the uploads numbered 3 mod 4 are described by their
FILE_ID.DIZ alone. expect.json then holds what the first source in the order gives.

The rest of each archive is a program-like member of random bytes mixed with runs of text,
so that it neither compresses to nothing nor is all noise. A fixed seed gives the same files.
"""

import argparse
import json
import os
import random
import subprocess
import tempfile
import zipfile
import zlib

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


def tic(rng, out, name, path, number):
    """Writes the .TIC file of the upload at `path`; returns its description."""
    data = open(path, "rb").read()
    lines = [f"{name} as its file echo tells it"] + description(rng)[:2]
    end = "\r\n" if number % 4 == 0 else "\n"
    text = ["Area BBSFILES", f"Origin 2:5020/{number}", f"File {name}", f"Desc {lines[0]}"]
    text += [f"LDesc {line}" for line in lines]
    text += [f"Crc {zlib.crc32(data):08X}", f"Size {len(data)}", "Path 2:5020/1 1700000000"]
    text += [f"Seenby 2:5020/{n}" for n in range(1, 6)]
    with open(os.path.join(out, f"UPL{number:05d}.TIC"), "w", encoding="ascii", newline="") as f:
        f.write(end.join(text) + end)
    return lines


def descript_ion(out, count):
    """Writes a DESCRIPT.ION of `count` lines; returns what it describes first."""
    described = {}
    lines = []
    for number in range(1, count + 1):
        name = f"UPL{number:05d}.ZIP"
        if number % 4 in (0, 1):
            text = f"{name} from DESCRIPT.ION"
            lines.append(f'"{name}" {text}' if number % 8 == 1 else f"{name} {text}")
            if number % 4 == 1:
                described[name] = [text]
    number = 0
    while len(lines) < count:
        number += 1
        lines.append(f"GONE{number:04d}.ZIP a file that was here once")
    with open(os.path.join(out, "DESCRIPT.ION"), "w", encoding="ascii", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    return described


def arj(path, members):
    """Writes the ARJ archive `path` of `members` (name, bytes) with arj, in this order."""
    with tempfile.TemporaryDirectory() as work:
        for name, data in members:
            with open(os.path.join(work, name), "wb") as out:
                out.write(data)
        subprocess.run(["arj", "a", "-y", os.path.abspath(path)] + [name for name, _ in members],
                       cwd=work, check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--size", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--sources", action="store_true")
    parser.add_argument("--arj", action="store_true")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    expect = {}
    for number in range(1, args.count + 1):
        packed_by_arj = args.arj and number % 10 == 0
        name = f"UPL{number:05d}.{'ARJ' if packed_by_arj else 'ZIP'}"
        lines = description(rng)
        diz = ("FILE_ID.DIZ", "".join(line + "\r\n" for line in lines).encode("ascii"))
        # The packed program member makes up most of the size: random bytes pack to about
        # themselves, text to a third.
        exe = ("PROGRAM.EXE", program(rng, int(args.size * 1.4)))
        members = [diz, exe] if rng.random() < 0.5 else [exe, diz]
        path = os.path.join(args.out, name)
        if packed_by_arj:
            arj(path, members)
        else:
            with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
                for member, data in members:
                    archive.writestr(member, data)
        expect[name] = lines
        if args.sources and number % 2 == 0:
            expect[name] = tic(rng, args.out, name, path, number)
    if args.sources:
        expect.update(descript_ion(args.out, args.count))
    with open(os.path.join(args.out, "expect.json"), "w", encoding="ascii") as out:
        json.dump(expect, out, indent=0)


if __name__ == "__main__":
    main()
