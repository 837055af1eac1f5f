#!/usr/bin/env bash
# CI for the Windows build: installs mingw-w64, wine and what else is missing,
# cross-builds tavlorn.exe and the zip, builds the unit tests with mingw-w64
# and runs them under wine, and compares the Windows program with the Linux
# one on the sample area, a small tree and the catalogues of the corpus.
# Prints how long each step took; any failure fails the run. BUILD (default
# build) is where the builds go; TAVLORN_CORPUS, when set, names a directory of
# further catalogues (*.bbs) for the unit tests and the comparison, beside the
# project's own (tests/corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}

# libarchive-dev: its headers for both builds (the programs load the library
# at run time; the Windows one finds none and says so for an archive).
packages=(g++ cmake make zip groff-base googletest libarchive-dev g++-mingw-w64-x86-64-posix
          mingw-w64 wine wine64 locales)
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
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

step "make windows-zip (tavlorn.exe, static, and the zip)"
make windows-zip BUILD="$build"
if x86_64-w64-mingw32-objdump -p "$build/windows/tavlorn.exe" | grep -i 'DLL Name' |
    grep -viE 'kernel32|msvcrt|user32|advapi32|shell32'; then
  echo "tavlorn.exe needs a DLL that a clean Windows does not have"
  exit 1
fi

step "make release (the Linux program to compare with)"
make release BUILD="$build/ci-windows"

step "make windows-test (the unit tests, mingw-w64)"
make windows-test BUILD="$build"

step "wine prefix"
wineboot --init >/dev/null 2>&1

step "unit tests under wine"
(cd "$build/windows-test/tests" && wine ./tavlorn_tests.exe --gtest_brief=1)

step "Linux and Windows programs side by side"
.ci/windows-compare.sh "$build/ci-windows/release/tavlorn" "$build/windows/tavlorn.exe" \
  ${TAVLORN_CORPUS:+"$TAVLORN_CORPUS"}

step "done"
