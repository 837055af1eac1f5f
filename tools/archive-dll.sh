#!/bin/sh
# Cross-builds the archive library that tavlorn.exe loads for --add-new, from
# upstream release sources, with the mingw-w64 toolchain:
#
#   sh tools/archive-dll.sh VENDOR_DIR OUT_DIR
#
# VENDOR_DIR holds libarchive-3.8.9.tar.gz and xz-5.8.3.tar.gz, which must
# have the checksums tools/vendor.sha256 pins; nothing is ever fetched. OUT_DIR gets archive.dll (the name
# tavlorn.exe loads) and the licences of what went into it, LIBARCHIVE.TXT,
# LIBLZMA.TXT and ZLIB.TXT: libarchive, and liblzma (from xz) and zlib
# (Debian's libz-mingw-w64-dev) linked into it statically. Every other
# library libarchive could use is left out, so the DLL needs nothing but
# Windows itself.
#
# Without the tarballs it says so in one line, leaves OUT_DIR without a DLL
# and ends with status 0: the zip is then made without it. A tarball whose
# checksum differs from the pinned one ends the build with status 1. A DLL
# built from the same sources by the same script is kept. JOBS (default: the
# processors) is how many compilers run at once.

set -eu

[ $# -eq 2 ] || {
  echo "usage: sh tools/archive-dll.sh VENDOR_DIR OUT_DIR" >&2
  exit 2
}
vendor=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)

libarchive="libarchive-3.8.9"
xz="xz-5.8.3"
dll=archive.dll
. "$here/tools/dll-build.sh"

if [ ! -f "$vendor/$libarchive.tar.gz" ] || [ ! -f "$vendor/$xz.tar.gz" ]; then
  dll_absent "$libarchive.tar.gz and $xz.tar.gz" "--add-new gives no descriptions there"
fi
dll_prepare "$libarchive.tar.gz" "$xz.tar.gz"
echo "archive.dll: building $libarchive with liblzma from $xz and zlib, for mingw-w64"
toolchain=$here/cmake/mingw-w64-x86_64.cmake

# liblzma alone, static, into a prefix of its own.
quietly cmake -S "$work/$xz" -B "$work/xz-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/prefix" -DBUILD_SHARED_LIBS=OFF \
  -DXZ_NLS=OFF -DXZ_DOC=OFF -DXZ_TOOL_XZ=OFF -DXZ_TOOL_XZDEC=OFF -DXZ_TOOL_LZMADEC=OFF \
  -DXZ_TOOL_LZMAINFO=OFF -DXZ_TOOL_SCRIPTS=OFF -DBUILD_TESTING=OFF
quietly cmake --build "$work/xz-build" -j "$jobs"
quietly cmake --install "$work/xz-build"

# libarchive as a DLL named archive.dll, as libarchive's own Windows builds
# name it and tavlorn.exe loads it: CMake's platform files give a DLL the
# prefix "lib", so it is taken off once they have run. Its random numbers
# come from bcrypt, a part of Windows, which the build names only with CNG
# on; CNG itself (encryption) stays off.
printf 'set(CMAKE_SHARED_LIBRARY_PREFIX "")\n' >"$work/no-prefix.cmake"
quietly cmake -S "$work/$libarchive" -B "$work/libarchive-build" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PROJECT_INCLUDE="$work/no-prefix.cmake" \
  -DCMAKE_C_STANDARD_LIBRARIES=-lbcrypt \
  -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc" \
  -DBUILD_SHARED_LIBS=ON -DENABLE_TEST=OFF -DENABLE_INSTALL=OFF \
  -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_UNZIP=OFF \
  -DENABLE_ZLIB=ON -DZLIB_LIBRARY="$zlib_library" -DZLIB_INCLUDE_DIR="$zlib_include" \
  -DENABLE_LZMA=ON -DLIBLZMA_LIBRARY="$work/prefix/lib/liblzma.a" \
  -DLIBLZMA_INCLUDE_DIR="$work/prefix/include" \
  -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF \
  -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_ZSTD=OFF -DENABLE_BZip2=OFF \
  -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_WIN32_XMLLITE=OFF -DENABLE_PCREPOSIX=OFF \
  -DENABLE_PCRE2POSIX=OFF -DENABLE_LIBGCC=OFF -DPOSIX_REGEX_LIB=NONE -DENABLE_ICONV=OFF \
  -DENABLE_ACL=OFF \
  -DENABLE_XATTR=OFF
quietly cmake --build "$work/libarchive-build" -j "$jobs" --target archive

# The licences.
dos "$work/$libarchive/COPYING" >"$out/LIBARCHIVE.TXT"
{
  echo "liblzma, from $xz, is under the BSD Zero Clause License (0BSD):"
  echo
  cat "$work/$xz/COPYING.0BSD"
} | dos >"$out/LIBLZMA.TXT"
zlib_licence
dll_finish "$work/libarchive-build/bin/archive.dll"
