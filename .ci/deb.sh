#!/usr/bin/env bash
# CI: builds the Debian package, checks it with lintian, installs it, runs the
# installed program and finds its manual page, and removes it again (also when
# a step fails). Runs as root without standard input; any failure fails it.
#
# ARCH names the package's Debian architecture (default: this machine's).
# Another one, such as arm64, is cross-built (make deb ARCH=...), installed
# beside this machine's packages (dpkg --add-architecture) and run under
# qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
native=$(dpkg --print-architecture)
arch=${ARCH:-$native}

installed=no
remove() {
  if [ "$installed" = yes ]; then
    echo "== dpkg -r tavlorn"
    dpkg -r tavlorn
    installed=no
  fi
}
finish() {
  status=$?
  remove || status=1
  if [ "$status" -eq 0 ]; then
    echo "deb: all checks passed in $(($(date +%s) - started)) s"
  else
    echo "deb: FAILED (status $status) after $(($(date +%s) - started)) s" >&2
  fi
  exit "$status"
}
trap finish EXIT

packages=(build-essential debhelper dpkg-dev fakeroot lintian man-db cmake libarchive-dev)
# The installed program of another architecture runs through qemu-user:
# qemu-aarch64 for arm64, qemu-arm for armhf.
run=()
if [ "$arch" != "$native" ]; then
  packages+=("crossbuild-essential-$arch" "libarchive-dev:$arch" qemu-user)
  run=("qemu-$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)")
  dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
fi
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

echo "== version: CMakeLists.txt and debian/changelog"
version=$(sed -n 's/^project(tavlorn VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
package_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
# The upstream part: without an epoch ("1:") and without the Debian revision ("-1").
upstream=${package_version#*:}
upstream=${upstream%-*}
if [ -z "$version" ] || [ "$upstream" != "$version" ]; then
  echo "deb: debian/changelog has version $package_version, but CMakeLists.txt has" \
    "project(tavlorn VERSION ${version:-?}); add a changelog entry for $version (dch -v $version-1)" >&2
  exit 1
fi
echo "$version (package $package_version)"

if dpkg-query -W -f '${db:Status-Abbrev}' tavlorn 2>/dev/null | grep -q '^ii'; then
  echo "deb: a tavlorn package is installed already; remove it first (dpkg -r tavlorn)" >&2
  exit 1
fi

echo "== make deb ARCH=$arch"
make deb ARCH="$arch" </dev/null
deb=build/deb/tavlorn_${package_version#*:}_$arch.deb
[ -f "$deb" ] || {
  echo "deb: make deb did not leave $deb" >&2
  exit 1
}

echo "== lintian"
lintian --fail-on error,warning "$deb"


echo "== dpkg -i $deb"
# Some images tell dpkg to leave out manual pages and documentation
# (path-exclude in /etc/dpkg/dpkg.cfg.d/). The package's own files are
# included again on the command line, which dpkg reads after those files,
# so the manual page is installed and can be checked on any image.
if grep -qs '^path-exclude.*/usr/share/\(man\|doc\)' /etc/dpkg/dpkg.cfg.d/*; then
  echo "(this machine's dpkg leaves out manual pages or documentation; tavlorn's are included)"
fi
installed=yes
dpkg --path-include='/usr/share/man/man1/tavlorn.1.gz' --path-include='/usr/share/doc/tavlorn/*' \
  -i "$deb"

echo "== ${run[*]:+${run[*]} }tavlorn --version"
shown=$("${run[@]}" /usr/bin/tavlorn --version)
echo "$shown"
if [ "$shown" != "tavlorn $version" ]; then
  echo "deb: the installed tavlorn says \"$shown\", not \"tavlorn $version\"" >&2
  exit 1
fi

echo "== man -w tavlorn"
page=$(man -w tavlorn)
echo "$page"
if [ "$page" != /usr/share/man/man1/tavlorn.1.gz ]; then
  echo "deb: man -w finds $page, not the package's /usr/share/man/man1/tavlorn.1.gz" >&2
  exit 1
fi

remove
if [ -e /usr/bin/tavlorn ] || [ -e /usr/share/man/man1/tavlorn.1.gz ]; then
  echo "deb: dpkg -r tavlorn left files behind" >&2
  exit 1
fi
