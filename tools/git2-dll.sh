#!/bin/sh
# Cross-builds the git library that tavlorn.exe loads for --history and
# --undo, from the upstream release source, with the mingw-w64 toolchain:
#
#   sh tools/git2-dll.sh VENDOR_DIR OUT_DIR
#
# VENDOR_DIR holds libgit2-1.9.7.tar.gz; nothing is ever fetched. OUT_DIR
# gets git2.dll (the name tavlorn.exe loads) and the licences of what went
# into it, LIBGIT2.TXT and ZLIB.TXT. Everything that reaches the network
# beyond plain sockets is left out (HTTPS, SSH, GSSAPI): the history only
# writes a repository on the local disk. zlib is Debian's
# (libz-mingw-w64-dev), linked in statically, the same zlib as archive.dll's
# rather than the copy bundled in the tarball: one zlib for both DLLs, whose
# fixes come with Debian's updates. Threads are libgit2's own Win32 ones and
# libgcc is linked in, so the DLL needs nothing but Windows itself
# (kernel32, msvcrt, advapi32 for the registry and the user's rights,
# ws2_32 and secur32 for the plain git and HTTP transports that cannot be
# left out, never used by tavlorn).
#
# The tarball must have the checksum tools/vendor.sha256 pins (checked by
# tools/check-vendor.sh), whatever a checksum file beside it says.
# Without the tarball it says so in one line, leaves OUT_DIR without a DLL
# and ends with status 0: the zip is then made without it. A tarball whose
# checksum differs from the pinned one ends the build with status 1. A DLL
# built from the same source by the same script is kept. JOBS (default: the
# processors) is how many compilers run at once.

set -eu

[ $# -eq 2 ] || {
  echo "usage: sh tools/git2-dll.sh VENDOR_DIR OUT_DIR" >&2
  exit 2
}
vendor=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)

libgit2="libgit2-1.9.7"
dll=git2.dll
. "$here/tools/dll-build.sh"

[ -f "$vendor/$libgit2.tar.gz" ] ||
  dll_absent "$libgit2.tar.gz" "--history and --undo refuse to start there"
dll_prepare "$libgit2.tar.gz"
echo "git2.dll: building $libgit2 with zlib, for mingw-w64"

quietly cmake -S "$work/$libgit2" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc" \
  -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_CLI=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_FUZZERS=OFF \
  -DUSE_HTTPS=OFF -DUSE_SSH=OFF -DUSE_GSSAPI=OFF -DUSE_SHA1=CollisionDetection \
  -DUSE_SHA256=builtin -DUSE_HTTP_PARSER=builtin -DREGEX_BACKEND=builtin \
  -DUSE_BUNDLED_ZLIB=OFF -DZLIB_LIBRARY="$zlib_library" -DZLIB_INCLUDE_DIR="$zlib_include"
quietly cmake --build "$work/build" -j "$jobs" --target libgit2package

# The licences: libgit2's names those of the code it bundles (the regex and
# HTTP parsers, xdiff, the SHA-1 with collision detection).
dos "$work/$libgit2/COPYING" >"$out/LIBGIT2.TXT"
zlib_licence
# MinGW's build calls it libgit2.dll; tavlorn.exe loads it as git2.dll, the
# name libgit2's own Windows builds give it.
dll_finish "$(find "$work/build" -name 'libgit2*.dll' | head -n 1)"
