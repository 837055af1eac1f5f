#!/bin/sh
# Runs tavlorn once on a copy of the sample file area and shows the catalogue before and
# after. examples/ itself is never touched: the work happens in a fresh temporary directory.
#
#   sh examples/demo.sh path/to/tavlorn        (or: make demo)

SWITCHES="/N /S /E"

if [ $# -ne 1 ]; then
  echo "usage: sh examples/demo.sh path/to/tavlorn" >&2
  exit 2
fi
case $1 in
  /*) binary=$1 ;;
  *) binary=$(pwd)/$1 ;;
esac
if [ ! -x "$binary" ]; then
  echo "demo: $1 is not an executable program (build it with: make release)" >&2
  exit 2
fi

here=$(cd "$(dirname "$0")" && pwd) || exit 1
work=$(mktemp -d "${TMPDIR:-/tmp}/tavlorn-demo.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

area=$work/filearea
log=$work/tavlorn.log
cp -R "$here/filearea" "$area" || exit 1

# Catalogues have CR LF line ends; the carriage returns are left out when shown.
show() {
  tr -d '\r' <"$1"
}

heading() {
  printf '\n=== %s ===\n' "$1"
}

heading "The file area: files present (name and size in bytes)"
for file in "$area"/*; do
  name=${file##*/}
  [ "$name" = FILES.BBS ] && continue
  printf '  %-13s %s\n' "$name" "$(wc -c <"$file" | tr -d ' ')"
done

heading "Old FILES.BBS"
show "$area/FILES.BBS"

heading "tavlorn $SWITCHES (its log)"
status=0
# Standard input is closed off so that the run can never wait for a key, as in CI.
# shellcheck disable=SC2086 # the switches are meant to split into words
(cd "$area" && "$binary" $SWITCHES </dev/null >"$log" 2>&1) || status=$?
show "$log"
if [ "$status" -ne 0 ]; then
  echo "demo: tavlorn ended with exit status $status" >&2
  exit "$status"
fi

heading "New FILES.BBS"
echo "(sorted by name, one entry per name, sizes, dates and counters removed, only the"
echo "entries whose file is present and not empty kept)"
echo
show "$area/FILES.BBS"

heading "FILES.BAK"
if cmp -s "$here/filearea/FILES.BBS" "$area/FILES.BAK"; then
  echo "FILES.BAK holds the old catalogue, byte for byte."
else
  echo "demo: FILES.BAK is missing or differs from the old catalogue" >&2
  exit 1
fi
