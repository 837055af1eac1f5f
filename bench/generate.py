#!/usr/bin/env python3
"""Makes the benchmark's catalogues and checks what tavlorn made of them.

Every catalogue is built from a fixed seed, so two runs give the same bytes. Beside each
catalogue the generator writes the catalogue tavlorn must produce from it, derived from how
the lines were built (which first lines carry a size and date, which a counter), not by
re-running tavlorn's own rules; a check then compares tavlorn's result with it entry by entry.

  generate.py catalogue --entries N [--lines L] --seed S --out DIR
      DIR/FILES.BBS      the catalogue (CR LF), N entry lines, each with L - 1 continuation
                         lines (L is 3 unless given)
      DIR/expect-NS.bbs  the result of `tavlorn /N /S`
      DIR/meta.json      entry lines, distinct names, bytes, longest description
  generate.py tree --dirs D --entries N --seed S --out DIR
      DIR/pristine/...   D directories holding a FILES.BBS each
      DIR/expect/...     the same tree with the result of `tavlorn /ALL` in every FILES.BBS
      DIR/expect-NS/...  the same with the result of `tavlorn /ALL /N /S`
      DIR/meta.json      totals over the tree
  generate.py check --result FILE --expect FILE [--log LOG --meta META]
  generate.py check-tree --result DIR --expect DIR [--log LOG --meta META] [--no-backup]
      exit 0 when the result matches; otherwise print what differs and exit 1
      (--no-backup: the tree was patched, not rewritten, so no FILES.BAK may be there)
"""

import argparse
import json
import os
import random
import re
import sys

CRLF = b"\r\n"
NAME_FIELD = 13  # default /F14: the name fills columns 1 to 13

STEMS = [
    "ARJ", "PKZ", "LHA", "TELIX", "QMODEM", "BWAVE", "FDUTIL", "NODEDIFF", "BINKLEY", "MAXIMUS",
    "SQUISH", "GOLDED", "TERMINAT", "DOOM", "WOLF3D", "KEEN", "TETRIS", "QEDIT", "THEDRAW",
    "VGAUTIL", "SVGA", "MOUSE", "NORTON", "DSZ", "ZMODEM", "SCAN", "FPROT", "TBAV", "CHESS",
    "SOLITR", "PACMAN", "PASCAL", "TURBOC", "NASM", "MASM", "QBASIC", "SB16", "GUS", "MODPLAY",
    "SCREAM", "FONTS", "CLIPART", "GIFVIEW", "PCX", "ANSI", "NEWS", "FAQ", "RFC", "NODELIST",
    "POINTLST", "DOORKIT", "LORD", "TRADEWAR", "BRE", "USUR", "FIDO", "ECHOLIST", "TOSS",
    "MAILER", "CRYPT", "PGP", "BACKUP", "DISKCOPY", "FORMAT", "CACHE", "MEMMAN", "QEMM",
    "DESQVIEW", "OS2", "LINUX", "KERNEL", "DRIVERS", "CDROM", "PRINTER", "EPSON", "HPLJ",
]
EXTENSIONS = ["ZIP"] * 8 + ["ARJ"] * 3 + ["LZH", "RAR", "EXE", "TXT", "DOC", "GIF", "COM", "HA"]

WORDS = (
    "the a of for and with to in utility program shareware freeware version update new latest "
    "fast small simple complete full demo registered archive archiver compression terminal "
    "modem mail reader offline editor text viewer graphics sound music player game adventure "
    "arcade puzzle strategy board card chess driver drivers patch fix bug fixes support for "
    "DOS OS2 Windows VGA SVGA EGA CGA Hercules mouse joystick keyboard printer network FidoNet "
    "echomail netmail nodelist points BBS door sysop users callers files areas menus colour "
    "ANSI ASCII screens fonts clipart pictures scanner virus signatures checker memory manager "
    "disk cache backup restore tools library source code included documentation manual "
    "English Russian German tutorial examples setup install configuration needs requires "
    "recommended works under from by author team release beta final edition collection "
    "pack bundle series episode levels maps sound blaster adlib speaker support added "
    "improved faster smaller better more options settings"
).split()
# Words that may follow a size and date or stand first: none is all digits and none holds a
# slash, a backslash, a hyphen or a bracket, so no plain first line can look like a size, a
# date or a counter.
FIRST_WORDS = [w.capitalize() for w in WORDS if len(w) > 2]


def text_of_length(rng, target):
    """A sentence of roughly `target` bytes (never more) made of catalogue-like words."""
    words = [rng.choice(FIRST_WORDS)]
    length = len(words[0])
    misses = 0
    while length < target - 2 and misses < 8:
        word = rng.choice(WORDS)
        if rng.random() < 0.08:
            word = "v%d.%d" % (rng.randint(1, 9), rng.randint(0, 99))
        if length + 1 + len(word) > target:
            misses += 1
            continue
        words.append(word)
        length += 1 + len(word)
    return " ".join(words)


def random_date(rng):
    day, month, year = rng.randint(1, 28), rng.randint(1, 12), rng.randint(88, 99)
    if rng.random() < 0.6:
        return "%02d/%02d/%02d" % (day, month, year)
    return "%02d-%02d-%02d" % (month, day, year)


def name_pool(rng, count):
    """`count` distinct DOS-style names, mostly 8.3 capitals, a few in small letters."""
    names, seen = [], set()
    while len(names) < count:
        stem = rng.choice(STEMS)
        digits = str(rng.randint(0, 9999))
        base = (stem + digits)[:8] if rng.random() < 0.85 else stem[:8]
        if rng.random() < 0.05:
            base = rng.choice(["_", "-", "0", "1", "9"]) + base[:7]
        name = base + "." + rng.choice(EXTENSIONS)
        if rng.random() < 0.06:
            name = name.lower()
        if name not in seen:
            seen.add(name)
            names.append(name)
    return names


def build_catalogue(entries, seed, strip, lines=3):
    """Gives (catalogue bytes, expected result bytes, meta) for `entries` entry lines, each
    the first of `lines` lines.

    About 2% of the entry lines repeat an earlier name; the first line of a name keeps its
    place and description, later ones vanish together with their continuation lines.
    `strip` selects the expected result of /N /S instead of the plain rewrite.
    """
    rng = random.Random(seed)
    duplicates = max(1, entries // 50) if entries >= 10 else 0
    names = name_pool(rng, entries - duplicates)
    rng.shuffle(names)
    # Repeats are put after the first occurrence of their name.
    order = list(names)
    for _ in range(duplicates):
        first = rng.randrange(len(names) - 1)
        order.insert(rng.randint(order.index(names[first]) + 1, len(order)), names[first])

    out = []
    kept = {}  # name -> lines as gathered (trimmed), and the first line as expected
    longest = 0
    for name in order:
        kind = rng.random()
        body_target = rng.randint(40, 70) - NAME_FIELD
        size = str(rng.randint(1024, 2999999))
        date = random_date(rng)
        counter = "[%03d]" % rng.randint(0, 999)
        if kind < 0.40:  # size and date
            head = "%s %s " % (size, date)
            text = text_of_length(rng, max(10, body_target - len(head)))
            first, edited = head + text, text
        elif kind < 0.55:  # size, date and a download counter
            head = "%s %s %s " % (size, date, counter)
            text = text_of_length(rng, max(10, body_target - len(head)))
            first, edited = head + text, text
        elif kind < 0.70:  # a download counter alone: /S leaves the blank that followed it
            text = text_of_length(rng, max(10, body_target - 6))
            first, edited = counter + " " + text, " " + text
        else:
            first = text_of_length(rng, body_target)
            edited = first
        # Most continuation lines start in column 14; some catalogues indent by one blank
        # or align further right, which the rewrite brings back to column 14.
        indents = [NAME_FIELD if rng.random() < 0.8 else rng.choice([1, 2, 30, 31])
                   for _ in range(lines - 1)]
        more = [text_of_length(rng, rng.randint(40, 70) - indent) for indent in indents]
        out.append(name.ljust(NAME_FIELD - 1) + " " + first)
        out += [" " * indent + line for indent, line in zip(indents, more)]
        if name not in kept:
            length = len(first) + sum(len(line) for line in more)
            longest = max(longest, length)
            kept[name] = (edited if strip else first, more)

    catalogue = CRLF.join(line.encode("ascii") for line in out) + CRLF
    expected = bytearray()
    for name in sorted(kept, key=lambda n: n.encode("ascii")):
        first, more = kept[name]
        expected += (name.ljust(NAME_FIELD) + first).encode("ascii") + CRLF
        for line in more:
            expected += (" " * NAME_FIELD + line).encode("ascii") + CRLF
    meta = {
        "entry_lines": len(order),
        "distinct": len(kept),
        "bytes": len(catalogue),
        "longest": longest,
    }
    return catalogue, bytes(expected), meta


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def cmd_catalogue(args):
    catalogue, expected, meta = build_catalogue(args.entries, args.seed, True, args.lines)
    write(os.path.join(args.out, "FILES.BBS"), catalogue)
    write(os.path.join(args.out, "expect-NS.bbs"), expected)
    write(os.path.join(args.out, "meta.json"), json.dumps(meta).encode())
    return 0


def tree_paths(dirs):
    """Relative directory paths of the tree: top areas, each with its subareas below it."""
    areas = 20
    per_area = dirs // areas
    paths = []
    for a in range(areas):
        area = "AREA%02d" % a
        paths.append(area)
        for s in range(per_area - 1):
            paths.append(os.path.join(area, "SUB%03d" % s))
    while len(paths) < dirs:
        paths.append(os.path.join("EXTRA", "SUB%03d" % len(paths)))
    return paths[:dirs]


def cmd_tree(args):
    totals = {"dirs": 0, "distinct": 0, "bytes": 0, "longest": 0}
    for i, rel in enumerate(tree_paths(args.dirs)):
        seed = args.seed * 100003 + i
        catalogue, expected, meta = build_catalogue(args.entries, seed, False)
        same, stripped, _ = build_catalogue(args.entries, seed, True)
        assert same == catalogue
        write(os.path.join(args.out, "pristine", rel, "FILES.BBS"), catalogue)
        write(os.path.join(args.out, "expect", rel, "FILES.BBS"), expected)
        write(os.path.join(args.out, "expect-NS", rel, "FILES.BBS"), stripped)
        totals["dirs"] += 1
        totals["distinct"] += meta["distinct"]
        totals["bytes"] += meta["bytes"]
        totals["longest"] = max(totals["longest"], meta["longest"])
    write(os.path.join(args.out, "meta.json"), json.dumps(totals).encode())
    return 0


def split_entries(data):
    """[(name, [lines])] of a catalogue written in the default layout."""
    entries = []
    for line in data.split(CRLF):
        if not line:
            continue
        if line[:1] == b" ":
            if entries:
                entries[-1][1].append(line)
        else:
            entries.append((line[:NAME_FIELD].rstrip(b" "), [line]))
    return entries


def describe_difference(result, expected):
    """Human-readable lines naming the first faults of `result` against `expected`."""
    got, want = split_entries(result), split_entries(expected)
    got_names = [n for n, _ in got]
    want_names = [n for n, _ in want]
    notes = []
    missing = sorted(set(want_names) - set(got_names))
    extra = sorted(set(got_names) - set(want_names))
    if missing:
        notes.append("%d entries missing, e.g. %s" % (len(missing), missing[:3]))
    if extra:
        notes.append("%d unexpected entries, e.g. %s" % (len(extra), extra[:3]))
    if len(got_names) != len(set(got_names)):
        notes.append("a name is written more than once")
    if got_names != sorted(got_names):
        bad = next(i for i in range(1, len(got_names)) if got_names[i - 1] > got_names[i])
        notes.append("wrong order at %r before %r" % (got_names[bad - 1], got_names[bad]))
    wanted = dict(want)
    for name, lines in got:
        if name in wanted and wanted[name] != lines:
            notes.append("entry %r differs:\n      got    %r\n      wanted %r"
                         % (name, lines, wanted[name]))
            break
    if not notes:
        notes.append("bytes differ (line ends or padding)")
    return notes


def check_log(log_path, meta, found_key):
    notes = []
    with open(log_path, "rb") as f:
        log = f.read().decode("latin-1")
    found = sum(int(n) for n in re.findall(r"Found files in FILES\.BBS:\s*(\d+)", log))
    if found != meta[found_key]:
        notes.append("log reports %d entries found, %d expected" % (found, meta[found_key]))
    longest = re.findall(r"Maximum length of file description:\s*(\d+)", log)
    if not longest or int(longest[-1]) != meta["longest"]:
        notes.append("log reports longest description %s, %d expected"
                     % (longest[-1] if longest else "nothing", meta["longest"]))
    return notes


def report(notes, what):
    if notes:
        print("  FAULT in %s:" % what)
        for note in notes:
            print("    " + note)
        return 1
    return 0


def cmd_check(args):
    with open(args.result, "rb") as f:
        result = f.read()
    with open(args.expect, "rb") as f:
        expected = f.read()
    notes = [] if result == expected else describe_difference(result, expected)
    if args.log and args.meta:
        with open(args.meta) as f:
            notes += check_log(args.log, json.load(f), "distinct")
    return report(notes, args.result)


def cmd_check_tree(args):
    notes = []
    for root, _, files in os.walk(args.expect):
        for name in files:
            want_path = os.path.join(root, name)
            rel = os.path.relpath(want_path, args.expect)
            got_path = os.path.join(args.result, rel)
            if not os.path.exists(got_path):
                notes.append("%s: no catalogue after the run" % rel)
                continue
            with open(got_path, "rb") as f:
                got = f.read()
            with open(want_path, "rb") as f:
                want = f.read()
            if got != want:
                notes += ["%s: %s" % (rel, n) for n in describe_difference(got, want)]
            backup = os.path.exists(os.path.join(os.path.dirname(got_path), "FILES.BAK"))
            if args.no_backup and backup:
                notes.append("%s: a FILES.BAK beside it" % rel)
            elif not args.no_backup and not backup:
                notes.append("%s: no FILES.BAK beside it" % rel)
        if len(notes) > 5:
            notes.append("(more faults not shown)")
            break
    if os.path.exists(os.path.join(args.result, "filesbbs.dat")):
        notes.append("filesbbs.dat left in the root of the tree")
    if args.log and args.meta:
        with open(args.meta) as f:
            meta = json.load(f)
        with open(args.log, "rb") as f:
            log = f.read().decode("latin-1")
        processed = re.findall(r"Processed:\s*(\d+)", log)
        if not processed or int(processed[-1]) != meta["distinct"]:
            notes.append("log reports %s processed, %d expected"
                         % (processed[-1] if processed else "nothing", meta["distinct"]))
        notes += check_log(args.log, meta, "distinct")
    return report(notes, args.result)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("catalogue")
    p.add_argument("--entries", type=int, required=True)
    p.add_argument("--lines", type=int, default=3)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--out", required=True)
    p.set_defaults(run=cmd_catalogue)
    p = sub.add_parser("tree")
    p.add_argument("--dirs", type=int, required=True)
    p.add_argument("--entries", type=int, required=True)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--out", required=True)
    p.set_defaults(run=cmd_tree)
    for name, run in (("check", cmd_check), ("check-tree", cmd_check_tree)):
        p = sub.add_parser(name)
        p.add_argument("--result", required=True)
        p.add_argument("--expect", required=True)
        p.add_argument("--log")
        p.add_argument("--meta")
        if name == "check-tree":
            p.add_argument("--no-backup", action="store_true")
        p.set_defaults(run=run)
    args = parser.parse_args()
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
