# shellcheck shell=sh
# What tools/archive-dll.sh and tools/git2-dll.sh share, sourced by both
# once they have set `dll` (the DLL's file name), `vendor`, `out` and `here`:
# the toolchain's zlib, the checks before a build, the stamp that keeps a DLL
# built from the same sources, the quiet build steps and the licences' line
# ends.

mingw=x86_64-w64-mingw32
zlib_library=/usr/$mingw/lib/libz.a
zlib_include=/usr/$mingw/include
work=$out/work
log=$work/build.log
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# dll_absent WHAT-IS-MISSING WHAT-THE-ZIP-LACKS: no tarball, no DLL; the
# zip is made without it.
dll_absent() {
  rm -f "$out/$dll" "$out/stamp" "$out"/*.TXT
  echo "$dll: no $1 in '$vendor' (make VENDOR=dir): the zip is made without it, so $2"
  exit 0
}

# dll_prepare TARBALL...: the checksums first, so that nothing of a tarball
# is unpacked before it is known, and zlib; ends the script where the DLL
# was built from the same sources by the same scripts and toolchain, else
# leaves an empty work directory with the tarballs unpacked in it.
dll_prepare() {
  sh "$here/tools/check-vendor.sh" "$vendor" "$@" || {
    echo "$dll: not built" >&2
    exit 1
  }
  [ -f "$zlib_library" ] || {
    echo "$dll: $zlib_library is missing (Debian package libz-mingw-w64-dev)" >&2
    exit 1
  }
  stamp=$(cat "$here/tools/vendor.sha256" "$0" "$here/tools/dll-build.sh" \
    "$here/cmake/mingw-w64-x86_64.cmake" "$zlib_library" | sha256sum | cut -d' ' -f1)
  if [ -f "$out/$dll" ] && [ "$(cat "$out/stamp" 2>/dev/null)" = "$stamp" ]; then
    exit 0
  fi
  rm -rf "$work" "$out/$dll" "$out/stamp"
  mkdir -p "$work"
  for tarball in "$@"; do
    tar -xzf "$vendor/$tarball" -C "$work"
  done
}

# The builds are quiet; on a failure the end of their log tells why.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "$dll: the build failed; the whole log is $log" >&2
    exit 1
  fi
}

# dll_finish BUILT: the DLL stripped into OUT_DIR, once the licences are
# there, and the stamp that keeps it.
dll_finish() {
  [ -n "$1" ] && [ -f "$1" ] || {
    echo "$dll: the build made no DLL; see $log" >&2
    exit 1
  }
  $mingw-strip -o "$out/$dll" "$1"
  rm -rf "$work"
  echo "$stamp" >"$out/stamp"
}

# The licences, with DOS line ends as the other texts of the zip.
dos() { sed 's/\r$//; s/$/\r/' "$@"; }
# zlib's licence is the comment at the top of its header.
zlib_licence() { awk '{ print } /\*\// { exit }' "$zlib_include/zlib.h" | dos >"$out/ZLIB.TXT"; }
