#!/bin/sh
# Checks upstream tarballs against the checksums the repository pins for
# them (tools/vendor.sha256), before anything of them is unpacked:
#
#   sh tools/check-vendor.sh VENDOR_DIR TARBALL...
#
# Ends with status 0 when every TARBALL in VENDOR_DIR has its pinned
# checksum, and with status 1, naming the first that does not, when one is
# missing, is not pinned or differs.

set -eu

[ $# -ge 2 ] || {
  echo "usage: sh tools/check-vendor.sh VENDOR_DIR TARBALL..." >&2
  exit 2
}
vendor=$1
shift
pins=$(cd "$(dirname "$0")" && pwd)/vendor.sha256

for tarball in "$@"; do
  expected=$(awk -v name="$tarball" '!/^#/ && $2 == name { print $1 }' "$pins")
  if [ -z "$expected" ]; then
    echo "vendor: $tarball has no checksum in tools/vendor.sha256" >&2
    exit 1
  fi
  if [ ! -f "$vendor/$tarball" ]; then
    echo "vendor: no $tarball in '$vendor'" >&2
    exit 1
  fi
  actual=$(sha256sum "$vendor/$tarball" | cut -d' ' -f1)
  if [ "$actual" != "$expected" ]; then
    echo "vendor: $vendor/$tarball has the SHA-256 $actual, not $expected as tools/vendor.sha256 pins it" >&2
    exit 1
  fi
done
