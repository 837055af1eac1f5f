#!/usr/bin/env bash
# CI for a Debian architecture other than this machine's (ARCH, default
# arm64): its package cross-built, checked with lintian, installed and run
# under qemu-user (.ci/deb.sh); the unit tests cross-built and run under
# qemu-user; and the package's own program compared with this machine's on
# the sample area, a small tree, uploads and the catalogues of the corpus,
# byte for byte (.ci/compare.sh). Prints how long each step took; any
# failure fails the run. BUILD (default build) is where the builds go;
# TAVLORN_CORPUS, when set, names a directory of further catalogues (*.bbs)
# for the tests and the comparison, beside the project's own (tests/corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
arch=${ARCH:-arm64}
native=$(dpkg --print-architecture)
if [ "$arch" = "$native" ]; then
  echo "cross: $arch is this machine's architecture; .ci/deb.sh and make test cover it" >&2
  exit 2
fi

step_start=$SECONDS
step() {
  [ "$1" = install ] || echo "   ($((SECONDS - step_start)) s)"
  step_start=$SECONDS
  echo "== $1"
}

# The architecture's cross compilers, and its libraries beside this
# machine's: libarchive for the program and the tests, GoogleTest for the
# tests. libarchive-tools: bsdtar, which makes the uploads the programs
# describe; locales: the comparison's CP866 case runs in a Russian locale.
step install
packages=(g++ cmake make libarchive-dev libarchive-tools locales qemu-user
  "crossbuild-essential-$arch" "libarchive-dev:$arch" "libgtest-dev:$arch")
dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f '${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii' ||
    missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq </dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
# qemu-aarch64 for arm64, qemu-arm for armhf. It finds the architecture's C
# library where its libarchive package brought it (/lib/ld-linux-aarch64.so.1),
# so it needs no -L.
emulator=qemu-$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)

step "the package: make deb ARCH=$arch, lintian, dpkg -i, run under $emulator"
ARCH=$arch bash .ci/deb.sh </dev/null
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
deb=build/deb/tavlorn_${version#*:}_$arch.deb

step "make cross-test ARCH=$arch (the unit tests, cross-built)"
make cross-test ARCH="$arch" BUILD="$build"

step "unit tests under $emulator"
# The tests that start the program as a process (ctest -L binary) need the
# system to start a program of this architecture, which qemu-user alone does
# not; the comparison below runs the program as a process instead.
(cd "$build/cross-$arch/tests" && "$emulator" ./tavlorn_tests --gtest_brief=1)

step "make release (this machine's program to compare with)"
make release BUILD="$build/ci-release"

step "this machine's program and the package's side by side"
unpacked=$(mktemp -d /tmp/tavlorn-deb-XXXXXX)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
EMULATOR=$emulator .ci/compare.sh linux "$build/ci-release/release/tavlorn" \
  "$unpacked/usr/bin/tavlorn" ${TAVLORN_CORPUS:+"$TAVLORN_CORPUS"}

step "done"
