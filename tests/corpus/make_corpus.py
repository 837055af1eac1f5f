#!/usr/bin/env python3
"""Writes the project's corpus: small FILES.BBS catalogues in the shapes that
real file areas have, for the corpus tests, the fuzzer's seeds and the
comparison of the Linux and Windows programs.

  make_corpus.py            writes the catalogues beside this script
  make_corpus.py DIR        writes them into DIR
  make_corpus.py --check    fails unless the files beside this script are
                            byte for byte what it writes (CI runs this)

The catalogues are kept in the repository, so that the tests need no Python;
this script is their source. Each function below makes one catalogue and says
which shapes it holds. The content is made up; the shapes are those of file
areas from DOS BBSes and CD-ROM collections: the DOS layout with its
13-column name field, names glued to one blank or longer than 13 bytes,
header lines, the end mark ^Z (and a ^Z that is none), LF line ends, CP866
and CP437 text, download counters, size and date columns, duplicates and
continuation lines in many columns, and the lines no name can begin: ANSI
menus, the dialects that mark further lines with a tab, "+", "|" or ">",
headings between entries, and the DOS names that end in one dot.
"""

import os
import sys

CRLF = b"\r\n"
LF = b"\n"
EOF = b"\x1a"


def lines(text_lines, end=CRLF, encoding="ascii"):
    """The lines, each followed by `end`; a str line is encoded first."""
    out = b""
    for line in text_lines:
        out += (line.encode(encoding) if isinstance(line, str) else line) + end
    return out


def dos_layout():
    """The DOS layout: a name field of 13 columns (8.3 names padded with
    blanks), the first description line from column 14, further lines after
    13 blanks, CR LF. Unsorted; size and date columns (23491 28/07/98 Game, in
    three date spellings), download counters ([231], [007], and [12] and [0],
    which /S leaves), names that begin with a digit, capitals and small
    letters, entries without a description and with trailing blanks, a later
    line of a name already held (dropped with its own further lines), and an
    entry line of more than 100 bytes followed by a short one."""
    return lines([
        "STARMAP.ZIP  48213 12/03/95 Star charts for any night of the year [112]",
        "             Shows nine thousand stars, the planets and the moon.",
        "             Needs a VGA card.",
        "CHESS21.ZIP  Chess against the computer, twelve levels [231]",
        "ARCADE5.ZIP  23491 28/07/98 Game collection: five arcade classics",
        "             With sound card support",
        "2FAST.ZIP    Speeds up the keyboard repeat rate",
        "MENUMKR.ZIP  10240 01-05-96 A menu system for hard disks [007]",
        "             Replaces the batch file menus of old.",
        "             Shareware, registration 15 dollars",
        "DISKCAT.LZH  Catalogues your floppy disks [12]",
        "ARCADE5.ZIP  An older upload of the same collection",
        "             This line goes with the duplicate and is dropped.",
        "TYPEPRO.ZIP  9933 30\\11\\94 Typing tutor with lessons in three languages",
        "bigcalc.zip  Calculator with 200-digit arithmetic",
        "BIGCALC.ZIP  The same name in capitals is an entry of its own",
        "LOGVIEW.ZIP  Views the log of the mailer, sorts it by node and by date, "
        "prints a summary of calls per day and per week, and marks failed "
        "sessions in red so that the sysop finds them at once",
        "LOGFIX.ZIP   Mends cut log lines",
        "PAYDAY.ZIP   [0] (upload date unknown)",
        "SELFX.EXE    Self-extracting archive maker [231] v2.1",
        "NOTES.TXT    ",
        "0README.1ST  Read this first!",
        "ZAPPER.ARC   ",
        "CALEND96.ZIP 1024 05-01-96 Calendar printer",
        "             [231] A counter that stands on a further line stays.",
        "QUIZ.ZIP     Trivia quiz with 4000 questions",
    ])


def cd_banner():
    """A CD-ROM area: five empty lines, then a banner of lines that begin
    with a blank (one of them with trailing blanks) before the first entry;
    a name repeated on consecutive entry lines (only the first stays);
    descriptions with trailing blanks; entries with no description."""
    return lines([
        "", "", "", "", "",
        " Shareware Collection, Spring 1995.  Disc 2 of 3.",
        " --------------------------------------------------",
        " games\\arcade",
        " path: \\games\\arcade ",
        " --------------------------------------------------",
        "INDEX        Index of the first quarter (January - March) ",
        "INDEX        Index of the second quarter (April - June) ",
        "INDEX        Index of the third quarter (July - September) ",
        "INDEX        Index of the last quarter ",
        "ASTRO.ARC    Shoot the rocks before they hit your ship ",
        "BLOCKS.ARC   Falling blocks, with a two-player mode",
        "INTRO        ",
        "INTRO        About this disc",
        "CAVES.ARC    Explore 40 caves; save and load games ",
        "PATCHES      ",
        "PATCHES      Fixes for the games above ",
        "WORMS.ARC    The worm grows with every apple it eats",
    ])


def long_names():
    """Names that are not 8.3: longer than 13 bytes and followed by one blank,
    exactly 12 and 13 bytes long (the 13-byte one fills the whole name field
    of the DOS layout), names followed by one blank (A.ZIP Game) and by two, names without an extension, a name with a blank inside it (its
    first part is the name), further lines in column 2, 14 and 34, and tabs
    inside descriptions."""
    return lines([
        "space-trader-2.0.tar.gz A trading game in the stars",
        " Runs on any terminal of 80 columns.",
        "A.ZIP Game",
        "B.ZIP  Another game, two blanks after the name",
        "TWELVECHARS1 Name of twelve bytes",
        "THIRTEENBYTES Name of thirteen bytes and one blank",
        "LONGER-THAN-THIRTEEN.LZH Older archive with a long name",
        "                                 Its further lines start in column 34,",
        "                                 as a listing program wrote them.",
        "READ ME.TXT  A name with a blank inside it",
        "BIKERACE     A name without an extension",
        "MAILSORT     Sorts mail\tby area\tand by date",
        "             \tA further line that begins with a blank, then a tab",
        "Readme.Txt   The same letters in mixed case",
        "readme.txt   And in small letters",
        "README.TXT   And in capitals",
        "x            One letter",
        "very.long.name.with.many.dots.and.more.than.forty.bytes.zip Long",
    ])


def lf_ends():
    """Made with a POSIX editor: LF line ends, no carriage return anywhere,
    and a final ^Z after the last line, as some editors put it."""
    return lines([
        " Uploads of the week",
        "",
        "TERMCOL.ZIP  Colour themes for the terminal",
        "             Sixteen themes, easy to edit.",
        "BACKUP.ZIP   Backs up the message base every night",
        "AUTOREPL.ZIP Answers mail while you are away",
        "             Needs the door kit.",
        "             Version 1.3",
        "DICE.ZIP     Dice for role-playing games",
        "AUTOREPL.ZIP A second line of the same name, dropped",
    ], LF) + EOF


def lf_no_final_end():
    """LF line ends, and no line end after the last line."""
    return lines([
        "WEATHER.ZIP  Weather charts from the satellite feed",
        "ALARM.ZIP    Alarm clock that wakes the sysop",
        "             when the node is down",
    ], LF) + b"CLOCKSET.ZIP Sets the clock from a time server"


def cp866_text():
    """A Russian area in CP866: a header framed with box-drawing characters
    (bytes 0xB0 to 0xDF), each line beginning with a blank; descriptions with Cyrillic letters (bytes 0x80 to
    0xAF and 0xE0 to 0xF1), file names in Cyrillic, CR LF."""
    return lines([
        " ╔══════════════════════════════════════╗",
        " ║   Файловая область: Игры и утилиты   ║",
        " ╚══════════════════════════════════════╝",
        "ИГРЫ.ZIP     Сборник игр для DOS",
        "             Тетрис, шахматы и ещё пять игр.",
        "КНИГИ.RAR    Электронные книги, 120 томов",
        "UTIL.ZIP     Утилиты для жёсткого диска [231]",
        "             ░▒▓ Проверка, дефрагментация ▓▒░",
        "EDITOR.ZIP   Текстовый редактор │ меню │ справка",
        "ФАЙЛ.TXT     Описание области",
        "ANTIVIR.ZIP  12345 01/02/97 Антивирус, базы за январь",
    ], CRLF, "cp866")


def cp437_text():
    """A catalogue shipped with a door game, in CP437: block characters
    (0xB0 0xB1 0xB2 0xDB) begin the first line, which so is an entry line
    whose name is no file name; accented letters and box-drawing
    characters; lines that are text rather than entries; a last line that
    begins with blanks."""
    return lines([
        "░▒▓█ Dungeon of the Last King █▓▒░",
        "Version 2.10. A door game for up to eight nodes,",
        "with ANSI screens and a daily tournament.",
        "┌────────────────────────┐",
        "│ Café Müller, Straße 12 │",
        "└────────────────────────┘",
        "DUNGEON.ZIP  The game itself; naïve players start on level one",
        "             ¿Habla español? Los menús están en tres idiomas.",
        "           ** FREEWARE **",
    ], CRLF, "cp437")


def eof_mark():
    """A DOS-made catalogue that ends in the end mark ^Z, padded after it
    with more ^Z and bytes 0 up to a record of 128 bytes, as DOS editors
    left them."""
    body = lines([
        "FONTS.ZIP    Thirty fonts for the printer",
        "GIFVIEW.ZIP  Shows pictures in 256 colours",
        "             Slide show mode",
        "BANNER.ZIP   Prints banners on fan-fold paper",
    ])
    padding = 128 - len(body) % 128
    return body + EOF * (padding // 2) + b"\x00" * (padding - padding // 2)


def text_after_eof():
    """A ^Z that is no end mark: a DOS-made catalogue ended with ^Z, and a
    POSIX program appended entries after it, CR LF like the rest; the file
    ends in a true end mark followed by a line end."""
    return (lines([
        "MODEMS.ZIP   Init strings for 300 modems",
        "HUBSTAT.ZIP  Statistics of the echomail hub",
    ]) + EOF + lines([
        "NODELIST.ZIP The nodelist of this week",
        "             Added by the mail tosser",
        "HUBSTAT.ZIP  Appended again by the tosser: dropped",
    ]) + EOF + CRLF)


def counters_and_sizes():
    """Download counters and size and date columns in every form: a counter
    at the start, in the middle and at the end of the first line; counters
    of one, two and four digits and of letters, which /S leaves; two counters
    on one line; a size and a date; a size with K; a size without a date; a
    date without a size; a date glued to a size; a size, a date and a
    vertical bar before the description."""
    return lines([
        "ALPHA.ZIP    [231] Counter first",
        "BRAVO.ZIP    Counter [045] in the middle",
        "CHARLIE.ZIP  Counter at the end [999]",
        "DELTA.ZIP    One digit [7]",
        "ECHO.ZIP     Four digits [1234]",
        "FOXTROT.ZIP  Letters [abc] and digits [12a]",
        "GOLF.ZIP     Two counters [001] and [002]",
        "HOTEL.ZIP    23491 28/07/98 Size and date",
        "INDIA.ZIP    56K 28/07/98 Size with K",
        "JULIET.ZIP   4096 Size without a date",
        "KILO.ZIP     28/07/98 Date without a size",
        "LIMA.ZIP     by A. Writer 2/15/8868K date and size glued together",
        "MIKE.ZIP     15360 05-20-93 | Size, date and a bar",
        "             | A further line with a bar",
        "NOVEMBER.ZIP 129540 05-01-93 [231] Size, date and counter",
        "OSCAR.ZIP    [231] 129540 05-01-93 Counter, size and date",
        "PAPA.ZIP     123456789 01-01-80",
        "QUEBEC.ZIP   1-2-3 not a date",
    ])


def continuations():
    """Further lines in many columns: 2, 14, 20 and 40; lines of blanks and
    empty lines between entries (left out when written); a vertical bar as
    the continuation mark; an entry whose description is all on further
    lines; one with many further lines; a further line of 300 bytes."""
    return lines([
        "FIRST.ZIP",
        " Its whole description is on further lines,",
        "             one in column 14,",
        "                   one in column 20,",
        "                                       and one in column 40.",
        "",
        "SECOND.ZIP   Description, then a line of blanks",
        "          ",
        "             and a line after it",
        "THIRD.ZIP    With bars",
        " |first further line",
        "  |second, indented further",
        "FOURTH.ZIP   Many further lines",
    ] + ["             Line %d of the further lines" % n for n in range(1, 31)] + [
        "FIFTH.ZIP    A long further line follows",
        "             " + " ".join(["word%03d" % n for n in range(1, 38)]),
        "",
        "",
        "SIXTH.ZIP    After two empty lines",
    ])


def duplicates():
    """Names held twice and more: next to each other and far apart, with
    their own further lines, spelt with other padding (A.ZIP Game and
    A.ZIP with blanks up to column 14); the catalogue lists itself."""
    return lines([
        "FILES.BBS    This list",
        "GAMMA.ZIP    First line of GAMMA",
        "             kept",
        "BETA.ZIP Beta, one blank",
        "GAMMA.ZIP    Second line of GAMMA",
        "             dropped with it",
        "ALPHA.ZIP    Alpha",
        "BETA.ZIP     Beta again, padded to column 14: dropped",
        "OMEGA.ZIP    Omega",
        "ALPHA.ZIP    Alpha again",
        "ALPHA.ZIP    And a third time",
        "alpha.zip    Small letters: another name",
        "GAMMA.ZIP    A third GAMMA, far down",
        "             also dropped",
    ])


def header_only():
    """No entry at all: a notice of empty lines and lines that begin with
    a blank, kept as it is."""
    return lines([
        " This area is empty for now.",
        "",
        "    Uploads go to the UPLOADS area.   ",
        " -- The sysop",
    ])


def mixed_ends():
    """A CR LF catalogue that a POSIX tool touched: one line joined to the
    next by a bare LF (under the DOS rule a line feed does not end a line),
    a byte 0 inside a line (dropped), a bare CR at the end of a further
    line."""
    return (lines(["SCRIPTS.ZIP  Login scripts"]) +
            b"PATCHED.ZIP  Edited on another system\nWITHLF.ZIP   joined by LF" + CRLF +
            b"NULBYTE.ZIP  A byte\x00 0 in the middle" + CRLF +
            b"             A further line" + b"\r" + CRLF +
            lines(["AFTER.ZIP    The last entry"]))


ESC = "\x1b"


def ansi_menu():
    """A CD-ROM area that opens with an ANSI menu in CP437: every line of the
    menu begins with ESC, and many of them are the same line (an empty row of
    the box, a colour and a vertical bar); a second, smaller block of ANSI
    lines stands between two entries. None of them is an entry line: the
    menu stays on top as it is, the block moves with the entry before it."""
    row = ESC + "[44m" + ESC + "[1;37m│"
    menu = [
        ESC + "[2J" + ESC + "[0;1;44m┌──────────────────────────────────┐",
        row, row,
        ESC + "[44m" + ESC + "[1;37m│  " + ESC + "[33mGAMES AND DEMOS, DISC 4" + ESC + "[37m  │",
        row, row, row,
        ESC + "[44m" + ESC + "[1;37m│  [1] Arcade   [2] Adventure        │",
        row, row,
        ESC + "[44m" + ESC + "[1;37m└──────────────────────────────────┘" + ESC + "[0m",
        "",
    ]
    return lines(menu + [
        "TETRIX.ZIP   Falling blocks in sixteen colours",
        "PINBALL.ZIP  Three tables, tilt and multiball",
        "             Needs a VGA card.",
        ESC + "[1;31m-------- Adventure --------" + ESC + "[0m",
        row,
        "CASTLE.ZIP   A text adventure in a haunted castle",
        "ZORKISH.ZIP  Another text adventure",
    ], CRLF, "cp437")


def tab_dialect():
    """The dialect that indents further lines with a tab: every further
    line begins with one or two tabs, an entry's whole description can be on
    them, and a tab line stands before the first entry as a header."""
    return lines([
        "\tFILE AREA 12: MODEM AND FAX",
        "TELIX322.ZIP Telix 3.22, the communications program",
        "\tScripts, a phone book and the file transfer protocols.",
        "\tShareware.",
        "FAXIT.ZIP",
        "\tSends and receives faxes with a class 2 modem",
        "\t\tIndented twice: a note of the uploader",
        "BBSLIST.TXT  Phone numbers of the boards in this area",
        "\tUpdated every month",
        "ANSWER.ZIP   Answering machine for voice modems",
    ])


def marked_continuations():
    """Further lines marked in column 1, as other listers write them: "+"
    (the mark of one BBS program), "|" and ">" (two others); a line of each
    kind before the first entry, and an entry whose only further lines are
    marked."""
    return lines([
        "| Uploads are checked for viruses before they are listed.",
        "ZMODEM.ZIP   Z-modem for the door kit",
        "+ Supports crash recovery",
        "+ Batch transfers",
        "QWKMAIL.ZIP  Offline mail reader",
        "| For QWK packets",
        "|   with a spell checker",
        "ARCHIVE.ZIP  Archive tools",
        "> pack, unpack and test",
        "> convert between the formats",
        "NODES.TXT    The nodes of this net",
    ])


def headings():
    """Headings between entries: a name in square brackets, a line of
    stars, a rule of equals signs; a heading and a rule on top."""
    return lines([
        "[Utilities]",
        "=============================================",
        "DISKFIX.ZIP  Repairs lost clusters",
        "UNDEL.ZIP    Brings deleted files back",
        "[Games]",
        "CHESS.ZIP    Chess for two players",
        "*** New uploads ***",
        "BREAKOUT.ZIP Bricks and a bat",
        "=============================================",
        "ALPHA.ZIP    Sorted first, the headings stay where they were read",
    ])


def dot_names():
    """A CD-ROM's list as a DOS program wrote it: names with an empty
    extension end in one dot (PART01. is the file PART01), beside names with
    no dot at all, a name that ends in a dot after another one (A.B.), which
    names only itself, and the same name with and without its dot (two
    entries, as they are two names)."""
    return lines([
        "PART01.      First part of the archive",
        "PART02.      Second part",
        "README.      Read this first",
        "INSTALL      Installs the parts",
        "A.B.         A name with a dot before the last one",
        "PART02       The same name without its dot",
    ])


# A made-up vocabulary for the large area.
SYLLABLES = ["ab", "ba", "cor", "da", "el", "fin", "gar", "hu", "in", "jo", "ka", "lum",
             "mor", "nu", "op", "pra", "qua", "ri", "sol", "ta", "ul", "vex", "wi", "zo"]
EXTENSIONS = ["ZIP", "ZIP", "ZIP", "ARC", "LZH", "EXE", "TXT", "RAR"]
WORDS = ["archive", "utility", "game", "editor", "viewer", "for", "the", "with", "and",
         "disk", "screen", "printer", "modem", "mail", "menu", "fast", "small", "new",
         "colour", "sound", "file", "list", "tool", "shareware", "freeware", "update",
         "version", "source", "included", "needs", "memory", "hard", "drive", "keys"]


class Numbers:
    """A small linear congruential generator: the same numbers on every
    system and every Python."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) % 2 ** 31
        return (self.state >> 8) % n


def large_area():
    """A larger area as a listing program wrote it: every entry line is the
    name, two blanks, a date with time and the size in bytes; the
    description is on further lines from column 34. Names in small letters
    and in capitals, some of them held twice. About 60 KB."""
    numbers = Numbers(1995)
    out = []
    names = []
    for _ in range(200):
        if names and numbers.below(25) == 0:
            name = names[numbers.below(len(names))]
        else:
            stem = "".join(SYLLABLES[numbers.below(len(SYLLABLES))]
                           for _ in range(1 + numbers.below(3)))
            stem = (stem + str(numbers.below(100)))[:8]
            name = stem + "." + EXTENSIONS[numbers.below(len(EXTENSIONS))]
            if numbers.below(3) == 0:
                name = name.upper()
            names.append(name)
        hour = 1 + numbers.below(12)
        out.append("%s  %02d/%02d/%d %02d:%02d %s  %d Bytes" % (
            name, 1 + numbers.below(12), 1 + numbers.below(28), 1990 + numbers.below(20),
            hour, numbers.below(60), "AM" if numbers.below(2) else "PM",
            100 + numbers.below(900000)))
        for _ in range(1 + numbers.below(7)):
            text = " ".join(WORDS[numbers.below(len(WORDS))]
                            for _ in range(3 + numbers.below(6)))
            out.append(" " * 33 + text[0].upper() + text[1:])
    return lines(out)


CATALOGUES = [
    ("01-dos-layout.bbs", dos_layout),
    ("02-cd-banner.bbs", cd_banner),
    ("03-long-names.bbs", long_names),
    ("04-lf-ends.bbs", lf_ends),
    ("05-lf-no-final-end.bbs", lf_no_final_end),
    ("06-cp866.bbs", cp866_text),
    ("07-cp437-door.bbs", cp437_text),
    ("08-eof-mark.bbs", eof_mark),
    ("09-text-after-eof.bbs", text_after_eof),
    ("10-counters-sizes.bbs", counters_and_sizes),
    ("11-continuations.bbs", continuations),
    ("12-duplicates.bbs", duplicates),
    ("13-header-only.bbs", header_only),
    ("14-mixed-ends.bbs", mixed_ends),
    ("15-large-area.bbs", large_area),
    ("16-ansi-menu.bbs", ansi_menu),
    ("17-tab-dialect.bbs", tab_dialect),
    ("18-marked-continuations.bbs", marked_continuations),
    ("19-headings.bbs", headings),
    ("20-dot-names.bbs", dot_names),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    arguments = sys.argv[1:]
    if arguments == ["--check"]:
        stale = []
        for name, make in CATALOGUES:
            path = os.path.join(here, name)
            if not os.path.exists(path) or open(path, "rb").read() != make():
                stale.append(name)
        kept = sorted(f for f in os.listdir(here) if f.endswith(".bbs"))
        unknown = sorted(set(kept) - {name for name, _ in CATALOGUES})
        for name in stale:
            print("tests/corpus/%s is not what make_corpus.py writes" % name)
        for name in unknown:
            print("tests/corpus/%s is made by no function of make_corpus.py" % name)
        if stale or unknown:
            print("run: python3 tests/corpus/make_corpus.py")
            return 1
        return 0
    if len(arguments) > 1 or (arguments and arguments[0].startswith("-")):
        print("usage: make_corpus.py [DIR | --check]", file=sys.stderr)
        return 2
    target = arguments[0] if arguments else here
    os.makedirs(target, exist_ok=True)
    for name, make in CATALOGUES:
        with open(os.path.join(target, name), "wb") as out:
            out.write(make())
    return 0


if __name__ == "__main__":
    sys.exit(main())
