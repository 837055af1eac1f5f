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
mingw=x86_64-w64-mingw32
zlib_library=/usr/$mingw/lib/libz.a
zlib_include=/usr/$mingw/include

if [ ! -f "$vendor/$libgit2.tar.gz" ]; then
  rm -f "$out/git2.dll" "$out/stamp" "$out"/*.TXT
  echo "git2.dll: no $libgit2.tar.gz in '$vendor' (make VENDOR=dir):" \
    "the zip is made without it, so --history and --undo refuse to start there"
  exit 0
fi

# The checksum first: nothing of the tarball is unpacked before it is known.
sh "$here/tools/check-vendor.sh" "$vendor" "$libgit2.tar.gz" || {
  echo "git2.dll: not built" >&2
  exit 1
}
[ -f "$zlib_library" ] || {
  echo "git2.dll: $zlib_library is missing (Debian package libz-mingw-w64-dev)" >&2
  exit 1
}

# The source, this script and the toolchain decide the DLL.
stamp=$(cat "$here/tools/vendor.sha256" "$0" "$here/cmake/mingw-w64-x86_64.cmake" "$zlib_library" |
  sha256sum | cut -d' ' -f1)
if [ -f "$out/git2.dll" ] && [ "$(cat "$out/stamp" 2>/dev/null)" = "$stamp" ]; then
  exit 0
fi

echo "git2.dll: building $libgit2 with zlib, for mingw-w64"
work=$out/work
rm -rf "$work" "$out/git2.dll" "$out/stamp"
mkdir -p "$work"
tar -xzf "$vendor/$libgit2.tar.gz" -C "$work"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
log=$work/build.log
# The build is quiet; on a failure the end of its log tells why.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "git2.dll: the build failed; the whole log is $log" >&2
    exit 1
  fi
}

quietly cmake -S "$work/$libgit2" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc" \
  -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_CLI=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_FUZZERS=OFF \
  -DUSE_HTTPS=OFF -DUSE_SSH=OFF -DUSE_GSSAPI=OFF -DUSE_SHA1=CollisionDetection \
  -DUSE_SHA256=builtin -DUSE_HTTP_PARSER=builtin -DREGEX_BACKEND=builtin \
  -DUSE_BUNDLED_ZLIB=OFF -DZLIB_LIBRARY="$zlib_library" -DZLIB_INCLUDE_DIR="$zlib_include"
quietly cmake --build "$work/build" -j "$jobs" --target libgit2package

# MinGW's build calls it libgit2.dll; tavlorn.exe loads it as git2.dll, the
# name libgit2's own Windows builds give it.
built=$(find "$work/build" -name 'libgit2*.dll' | head -n 1)
[ -n "$built" ] && [ -f "$built" ] || {
  echo "git2.dll: the build made no DLL; see $log" >&2
  exit 1
}
$mingw-strip -o "$out/git2.dll" "$built"

# The licences, with DOS line ends as the other texts of the zip: libgit2's
# names those of the code it bundles (the regex and HTTP parsers, xdiff, the
# SHA-1 with collision detection).
dos() { sed 's/\r$//; s/$/\r/' "$@"; }
dos "$work/$libgit2/COPYING" >"$out/LIBGIT2.TXT"
# zlib's licence is the comment at the top of its header.
awk '{ print } /\*\// { exit }' "$zlib_include/zlib.h" | dos >"$out/ZLIB.TXT"
rm -rf "$work"
echo "$stamp" >"$out/stamp"
