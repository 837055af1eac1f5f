#!/usr/bin/env bash
# CI for the Windows build: installs mingw-w64, wine and what else is missing,
# cross-builds tavlorn.exe and the zip, builds the unit tests with mingw-w64
# and runs them under wine, and compares the Windows program with the Linux
# one on the sample area, a small tree and the catalogues of the corpus.
# Prints how long each step took; any failure fails the run. BUILD (default
# build) is where the builds go; TAVLORN_CORPUS, when set, names a directory of
# further catalogues (*.bbs) for the unit tests and the comparison, beside the
# project's own (tests/corpus); VENDOR, when set, the directory of the
# upstream tarballs that archive.dll is built from (else make's default,
# vendor/ in the checkout).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
vendor=${VENDOR:-vendor}

# libarchive-dev: its headers for both builds (the programs load the library
# at run time). libz-mingw-w64-dev: zlib for archive.dll and git2.dll, which
# the zip carries when the upstream sources are at VENDOR. libarchive-tools:
# bsdtar, which makes the uploads the two programs describe.
packages=(g++ cmake make zip groff-base googletest libarchive-dev libarchive13 libarchive-tools
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64 libz-mingw-w64-dev
          wine wine64 locales)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
step_start=$SECONDS
step() {
  [ "$1" = install ] || echo "   ($((SECONDS - step_start)) s)"
  step_start=$SECONDS
  echo "== $1"
}

step "install"
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The CP866 case of the comparison runs wine in a Russian locale, whose code
# pages (ANSI 1251, OEM 866) wine takes from the system's locale.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi

# A wine prefix of our own, and its wineserver ended at the end whatever happens.
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/tavlorn-wine-XXXXXX)
export WINEDEBUG=-all
unpacked=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" ${unpacked:+"$unpacked"}
}
trap cleanup EXIT

step "make windows-zip (tavlorn.exe, static, archive.dll and the zip)"
make windows-zip BUILD="$build" VENDOR="$vendor"
# The programs as a sysop gets them: the zip unpacked into a folder.
unpacked=$(mktemp -d /tmp/tavlorn-zip-XXXXXX)
bsdtar -xf "$build/windows/tavlorn-windows.zip" -C "$unpacked"
if [ -f "$vendor/libarchive-3.8.9.tar.gz" ] && [ ! -f "$unpacked/archive.dll" ]; then
  echo "the sources of archive.dll are at $vendor, but the zip holds no archive.dll"
  exit 1
fi
# README.TXT is the guide for Windows, as Notepad shows it: plain ASCII with
# CR LF, and no word of the Linux build.
if LC_ALL=C grep -vqE $'^[ -~]*\r$' "$unpacked/README.TXT" ||
    grep -qE 'apt-get|sudo|make (demo|test|windows)' "$unpacked/README.TXT"; then
  echo "README.TXT is not the Windows guide in plain ASCII with CR LF (docs/README-windows.txt):"
  LC_ALL=C grep -nvE $'^[ -~]*\r$' "$unpacked/README.TXT" | head -5
  grep -nE 'apt-get|sudo|make (demo|test|windows)' "$unpacked/README.TXT" | head -5
  exit 1
fi
if [ -f "$vendor/libgit2-1.9.7.tar.gz" ] && [ ! -f "$unpacked/git2.dll" ]; then
  echo "the source of git2.dll is at $vendor, but the zip holds no git2.dll"
  exit 1
fi
# What every Windows has. ws2_32 and secur32 are git2.dll's alone: libgit2
# always builds its plain git and HTTP transports (sockets, and the NTLM and
# Negotiate logins of HTTP), which tavlorn never uses.
for file in "$unpacked"/*.exe "$unpacked"/*.dll; do
  [ -f "$file" ] || continue
  if x86_64-w64-mingw32-objdump -p "$file" | grep -i 'DLL Name' |
      grep -viE 'kernel32|msvcrt|user32|advapi32|shell32|bcrypt|ws2_32|secur32'; then
    echo "$(basename "$file") needs a DLL that a clean Windows does not have"
    exit 1
  fi
done

# The repository's own checksums decide, not a checksum file that came with
# the tarballs: a changed tarball with sums that agree with it is refused
# before anything of it is unpacked.
step "a vendored tarball other than the pinned one is refused"
forged=$(mktemp -d /tmp/tavlorn-forged-XXXXXX)
printf 'not libarchive\n' | gzip >"$forged/libarchive-3.8.9.tar.gz"
printf 'not xz\n' | gzip >"$forged/xz-5.8.3.tar.gz"
(cd "$forged" && sha256sum ./*.tar.gz | sed 's| \./| |' >SHA256SUMS)
refused=0
sh tools/archive-dll.sh "$forged" "$forged/out" 2>"$forged/err" >/dev/null || refused=$?
if [ "$refused" != 1 ] || [ -e "$forged/out/archive.dll" ] ||
    ! grep -q 'libarchive-3.8.9.tar.gz has the SHA-256 .* not 5fb3e2b4' "$forged/err"; then
  echo "tools/archive-dll.sh took a tarball that tools/vendor.sha256 does not pin (status $refused):"
  cat "$forged/err"
  exit 1
fi
rm -rf "$forged"

step "make release (the Linux program to compare with)"
make release BUILD="$build/ci-release"

step "make windows-test (the unit tests, mingw-w64)"
make windows-test BUILD="$build"

step "wine prefix"
# One wineserver for the whole run, started before anything else: by default
# it ends a few seconds after its last program, and a program that starts
# just then fails with "wine client error: recvmsg: Connection reset by
# peer". cleanup ends it.
wineserver -p
wineboot --init >/dev/null 2>&1

step "unit tests under wine"
# The DLLs of the zip beside the tests, where tavlorn.exe finds them beside
# itself: the history's tests write and undo through git2.dll.
if [ -f "$unpacked/git2.dll" ]; then
  cp "$unpacked/git2.dll" "$build/windows-test/tests/"
fi
(cd "$build/windows-test/tests" && wine ./tavlorn_tests.exe --gtest_brief=1) |
  tee "$unpacked/unit-tests.txt"
if [ -f "$unpacked/git2.dll" ] && grep -q 'no libgit2 here' "$unpacked/unit-tests.txt"; then
  echo "the history's tests were skipped, though git2.dll was beside them"
  exit 1
fi

step "Linux and Windows programs side by side"
.ci/compare.sh windows "$build/ci-release/release/tavlorn" "$unpacked/tavlorn.exe" \
  ${TAVLORN_CORPUS:+"$TAVLORN_CORPUS"}

# archive.dll has no bzip2, zstd or lz4 of its own. For those, libarchive
# would start "bzip2 -d" and the like, which Windows looks for in the current
# directory first: an upload named bzip2.exe would run. tavlorn.exe never
# asks libarchive for such a filter.
step "no upload is run: bzip2.exe beside a .tar.bz2"
if [ -f "$unpacked/archive.dll" ]; then
  area="$unpacked/area"
  mkdir -p "$area/members"
  printf '#include <stdio.h>\nint main(void) { FILE* f = fopen("RAN.TXT", "w"); if (f) fclose(f); return 1; }\n' \
    >"$area/members/ran.c"
  x86_64-w64-mingw32-gcc-posix -o "$area/bzip2.exe" "$area/members/ran.c"
  printf 'Packed with bzip2\r\n' >"$area/members/FILE_ID.DIZ"
  bsdtar -cjf "$area/GAME.TBZ" -C "$area/members" FILE_ID.DIZ
  rm -r "$area/members"
  # --min-age=0: made just now, neither shows itself whole, and both are to be read now.
  if ! (cd "$area" && wine "$unpacked/tavlorn.exe" --add-new --min-age=0 </dev/null >/dev/null \
    2>"$unpacked/err"); then
    echo "tavlorn.exe --add-new failed:"
    cat "$unpacked/err"
    exit 1
  fi
  if [ -e "$area/RAN.TXT" ]; then
    echo "an upload named bzip2.exe was run"
    exit 1
  fi
  expected="tavlorn: GAME.TBZ: added without a description: bzip2 data, which this libarchive cannot unpack"
  if ! grep -qxF "$expected" "$unpacked/err"; then
    echo "expected on standard error: $expected"
    cat "$unpacked/err"
    exit 1
  fi
else
  echo "SKIP: the zip holds no archive.dll"
fi

# The zip's own tavlorn.exe finds git2.dll beside itself: a night kept in a
# history, and undone.
step "history kept and undone through the zip's git2.dll"
if [ -f "$unpacked/git2.dll" ]; then
  area="$unpacked/history-area"
  mkdir -p "$area"
  printf 'B.ZIP b\r\nA.ZIP a\r\n' >"$area/FILES.BBS"
  cp "$area/FILES.BBS" "$unpacked/original.bbs"
  history_run() {
    if ! (cd "$area" && wine "$unpacked/tavlorn.exe" "$@" </dev/null >/dev/null 2>"$unpacked/err"); then
      echo "tavlorn.exe $* failed:"
      cat "$unpacked/err"
      exit 1
    fi
  }
  history_run '--history=..\history'
  if cmp -s "$area/FILES.BBS" "$unpacked/original.bbs"; then
    echo "the night with --history left FILES.BBS unsorted"
    exit 1
  fi
  history_run '--history=..\history' --undo
  if ! cmp -s "$area/FILES.BBS" "$unpacked/original.bbs"; then
    echo "--undo did not put FILES.BBS back as it was"
    exit 1
  fi
  if command -v git >/dev/null 2>&1; then
    git --git-dir="$unpacked/history" fsck --strict --no-progress
    [ "$(git --git-dir="$unpacked/history" rev-list --count HEAD)" -ge 3 ] || {
      echo "the history holds fewer commits than the found state, the night and its undo"
      exit 1
    }
  fi
else
  echo "SKIP: the zip holds no git2.dll"
fi

step "done"
