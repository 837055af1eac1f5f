#!/usr/bin/env python3
"""Writes small archives holding description members into DIR, as seeds for
the description fuzzer:  make_seeds.py DIR

ZIP and tar come from Python itself; 7-Zip and ISO 9660 seeds are added when
bsdtar (Debian package libarchive-tools) is installed.
"""

import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile

DIZ = b"Space Blaster v1.0\r\n\tShoot the aliens\x1b[0m\r\n\r\n\x1a"
SDI = b"Space Blaster - one line\r\n"


def zip_bytes(members, compression):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as archive:
        for name, data in members:
            archive.writestr(name, data)
    return out.getvalue()


def tar_bytes(members, mode):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode=mode) as archive:
        for name, data in members:
            info = tarfile.TarInfo(name)
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))
    return out.getvalue()


def main():
    target = sys.argv[1]
    os.makedirs(target, exist_ok=True)
    both = [("README.TXT", b"read me\r\n"), ("DESC.SDI", SDI), ("FILE_ID.DIZ", DIZ)]
    seeds = {
        "stored.zip": zip_bytes(both, zipfile.ZIP_STORED),
        "deflated.zip": zip_bytes([("file_id.diz", DIZ), ("SUB/FILE_ID.DIZ", b"deep")],
                                  zipfile.ZIP_DEFLATED),
        "bzip2.zip": zip_bytes([("DESC.SDI", SDI)], zipfile.ZIP_BZIP2),
        "plain.tar": tar_bytes(both, "w"),
        "gzip.tar.gz": tar_bytes([("./FILE_ID.DIZ", DIZ)], "w:gz"),
        "bzip2.tar.bz2": tar_bytes([("DESC.SDI", SDI)], "w:bz2"),
        "xz.tar.xz": tar_bytes(both, "w:xz"),
        # A program with a ZIP behind it, whole and cut short; a tarball whose
        # members all lie in one folder.
        "sfx.exe": b"MZ" + bytes(200) + zip_bytes(both, zipfile.ZIP_STORED),
        "sfx-cut.exe": (b"MZ" + bytes(200) + zip_bytes(both, zipfile.ZIP_STORED))[:300],
        "folder.tar": tar_bytes([("PKG/FILE_ID.DIZ", DIZ), ("PKG/README.TXT", b"x")], "w"),
    }
    for name, data in seeds.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(data)
    bsdtar = shutil.which("bsdtar")
    if bsdtar:
        with tempfile.TemporaryDirectory() as tree:
            for name, data in both:
                with open(os.path.join(tree, name), "wb") as out:
                    out.write(data)
            for name, form in (("seed.7z", "7zip"), ("seed.iso", "iso9660")):
                subprocess.run([bsdtar, "-cf", os.path.join(target, name), "--format", form,
                                "-C", tree] + [n for n, _ in both], check=True)


if __name__ == "__main__":
    main()
