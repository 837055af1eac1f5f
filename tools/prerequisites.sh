#!/bin/sh
# Makes sure that what a make target needs is on this machine before it starts:
#
#   sh tools/prerequisites.sh build|test|bench|deb|windows|windows-zip|windows-test|cross-test
#
# For deb and cross-test, ARCH names a Debian architecture that is not this
# machine's: the cross-build then needs that architecture added to dpkg
# (dpkg --add-architecture, done too when run as root) and its packages.
#
# A missing Debian package is installed with apt-get when run as root;
# otherwise the script stops at once and prints the apt-get line to run. When
# everything is there it only looks (command -v, one dpkg-query), without apt.
#
# A tool counts as present when its command is found on PATH, however it was
# installed, since that is what the build runs; a library, which has no
# command, counts as present when its package is installed.

set -u

usage() {
  echo "usage: sh tools/prerequisites.sh build|test|bench|deb|windows|windows-zip|windows-test|cross-test" >&2
  exit 2
}
[ $# -eq 1 ] || usage

# CMake builds with $CXX when it is set: then the compiler is the user's choice.
compiler="g++:c++"
[ -z "${CXX:-}" ] || compiler=""

# Each entry is PACKAGE or PACKAGE:COMMAND, or PACKAGE:ARCH for a library of
# another architecture (one dpkg knows: $foreign). Optional ones are
# installed along with the rest, but their absence only gets a note.
optional=""
foreign=""
case $1 in
  build)
    # libarchive's headers: --add-new loads the library itself only when it
    # reads an archive.
    required="cmake:${CMAKE:-cmake} $compiler libarchive-dev"
    what="the build and the demo"
    ;;
  test)
    required="cmake:${CMAKE:-cmake} $compiler libgtest-dev libarchive-dev"
    what="the tests"
    # Without tmux the terminal tests skip (and say so) instead of running;
    # without patch and git the round trips of --diff skip, without less the
    # README's examples that pipe into it, without arj, zip and 7z the
    # descriptions of archives those archivers make (the ARJ decoder is still
    # tested on fixtures). Only root can loop-mount the FAT image that
    # dosfstools makes. Without libgit2 the history's tests skip, without
    # strace the test that fails the history's system calls from outside.
    optional="tmux:tmux patch:patch git:git less:less arj:arj zip:zip p7zip-full:7z libgit2-1.5 strace:strace"
    [ "$(id -u)" -ne 0 ] || optional="$optional dosfstools"
    ;;
  bench)
    # python3 makes and checks the inputs and times the catalogues, hyperfine
    # the uploads and the views, cc builds the views' read-only floor, and
    # /usr/bin/time measures peak memory and counts page faults. Without
    # strace the uploads' status calls and every run's system calls are not
    # counted, without valgrind the instructions, without patch or git the
    # diff is not applied, without eatmydata the tree's no-fsync column stays
    # empty.
    required="python3:python3 hyperfine:hyperfine gcc:cc time:/usr/bin/time"
    optional="strace:strace valgrind:valgrind patch:patch eatmydata:eatmydata"
    what="the benchmark"
    ;;
  deb)
    # What dpkg-buildpackage checks for itself: build-essential and the
    # package's build dependencies; for another architecture its cross
    # compilers and its libarchive-dev.
    required="build-essential debhelper dpkg-dev cmake libarchive-dev"
    what="make deb and its package build"
    native=$(dpkg --print-architecture 2>/dev/null || true)
    if [ -n "${ARCH:-}" ] && [ "$ARCH" != "$native" ]; then
      foreign=$ARCH
      required="$required crossbuild-essential-$ARCH libarchive-dev:$ARCH"
      what="make deb ARCH=$ARCH and its cross-build"
    fi
    ;;
  cross-test)
    # The architecture's cross compilers, and its libarchive and GoogleTest
    # beside this machine's; qemu-user runs the tests (.ci/cross.sh).
    native=$(dpkg --print-architecture 2>/dev/null || true)
    if [ -z "${ARCH:-}" ] || [ "$ARCH" = "$native" ]; then
      echo "prerequisites: cross-test needs ARCH=, another architecture than this machine's ($native)" >&2
      exit 2
    fi
    foreign=$ARCH
    cpu=$(dpkg-architecture -a"$ARCH" -qDEB_HOST_GNU_CPU 2>/dev/null || echo "$ARCH")
    required="cmake:${CMAKE:-cmake} crossbuild-essential-$ARCH libarchive-dev:$ARCH
              libgtest-dev:$ARCH"
    optional="qemu-user:qemu-$cpu"
    what="the unit tests for $ARCH"
    ;;
  windows | windows-zip | windows-test)
    # mingw-w64's compilers with POSIX threads (std::thread needs them), its
    # strip, and libarchive's headers, which the Windows build uses too.
    required="cmake:${CMAKE:-cmake} g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix
              gcc-mingw-w64-x86-64-posix:x86_64-w64-mingw32-gcc-posix
              binutils-mingw-w64-x86-64:x86_64-w64-mingw32-strip libarchive-dev"
    what="the Windows build"
    case $1 in
      windows-zip)
        # zip; groff for the manual page as text; zlib for mingw-w64, which
        # goes into archive.dll and git2.dll.
        required="$required zip:zip groff-base:groff libz-mingw-w64-dev"
        what="the Windows zip"
        ;;
      windows-test)
        # GoogleTest's sources, built with mingw-w64 too. wine runs the tests
        # (.ci/windows.sh); without it they are only built.
        required="$required googletest"
        optional="wine:wine wine64"
        what="the Windows tests"
        ;;
    esac
    ;;
  *) usage ;;
esac

# Prints the packages of the entries in $1 that are missing.
missing() {
  packages=""
  libraries=""
  for entry in $1; do
    case $entry in
      *:"$foreign") libraries="$libraries $entry" ;;
      *:*) command -v "${entry#*:}" >/dev/null 2>&1 || packages="$packages ${entry%%:*}" ;;
      *) libraries="$libraries $entry" ;;
    esac
  done
  if [ -n "$libraries" ]; then
    if command -v dpkg-query >/dev/null 2>&1; then
      # One dpkg-query for all of them; a package it does not know is missing
      # too. Its files are there when the second letter of the status is i,
      # whatever was last asked of it (ri: a removal that dependencies held off).
      # A library of several architectures is named with its own
      # (libarchive-dev:amd64): this machine's is left off.
      # shellcheck disable=SC2086 # one word a package
      installed=" $(dpkg-query -W -f '${binary:Package} ${db:Status-Abbrev}\n' $libraries 2>/dev/null |
        awk -v native=":$(dpkg --print-architecture)" 'substr($2, 2, 1) == "i" {
          name = $1
          if (substr(name, length(name) - length(native) + 1) == native)
            name = substr(name, 1, length(name) - length(native))
          printf "%s ", name
        }')"
      for package in $libraries; do
        case $installed in
          *" $package "*) ;;
          *) packages="$packages $package" ;;
        esac
      done
    else
      # Not a Debian system: CMake reports what it cannot find.
      echo "prerequisites: no dpkg-query here, so$libraries not checked" >&2
    fi
  fi
  echo "${packages# }"
}

needed=$(missing "$required")
wanted=$(missing "$optional")
[ -z "$needed" ] && [ -z "$wanted" ] && exit 0

all="${needed}${needed:+${wanted:+ }}${wanted}"

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "prerequisites: installing $all for $what with apt-get"
  # No standard input and no questions: this may run from cron or CI.
  export DEBIAN_FRONTEND=noninteractive
  if [ -n "$foreign" ] && ! dpkg --print-foreign-architectures | grep -qx "$foreign"; then
    echo "prerequisites: adding the architecture $foreign to dpkg"
    dpkg --add-architecture "$foreign" || exit 1
  fi
  # shellcheck disable=SC2086 # one word a package
  if apt-get update -qq </dev/null &&
    apt-get install -y -qq --no-install-recommends $all </dev/null; then
    exit 0
  fi
  [ -n "$needed" ] || {
    echo "prerequisites: could not install $wanted; going on without" >&2
    exit 0
  }
  echo "prerequisites: apt-get install $all failed" >&2
  exit 1
fi

sudo="sudo "
[ "$(id -u)" -ne 0 ] || sudo=""
if [ -n "$needed" ]; then
  {
    echo "prerequisites: packages for $what are not installed. Install them with:"
    echo
    if [ -n "$foreign" ] && ! dpkg --print-foreign-architectures | grep -qx "$foreign"; then
      echo "    ${sudo}dpkg --add-architecture $foreign && ${sudo}apt-get update"
    fi
    echo "    ${sudo}apt-get install $all"
    echo
  } >&2
  exit 1
fi
case $1 in
  windows-test) effect="the Windows tests can be built but not run here" ;;
  cross-test) effect="the tests for $ARCH can be built but not run here" ;;
  *) effect="some tests will be skipped" ;;
esac
echo "prerequisites: $wanted is not installed, so $effect" \
  "(${sudo}apt-get install $wanted)" >&2
exit 0
