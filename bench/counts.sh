#!/bin/sh
# The counts of a run that do not move with the load of the machine, beside the timings that
# do: instructions (valgrind's callgrind), system calls (strace -f -c) and minor page faults
# (/usr/bin/time), for tavlorn /N /S, --check /N /S and --diff /N /S on each catalogue
# directory given (as bench/run.sh leaves them: pristine.bbs beside area/), and for
# tavlorn --version. Each run is on a fresh copy of the catalogue; a tool that is missing
# leaves its column "-".
#
#   sh bench/counts.sh path/to/tavlorn [CATALOGUE-DIRECTORY...]   (run.sh ends with it)
#
# A page made ahead in one call (a large file's, see platform/memory.h) still counts as a
# fault here: the faults say how many pages a run makes, not how it makes them.
set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: sh bench/counts.sh path/to/tavlorn [CATALOGUE-DIRECTORY...]" >&2
  exit 2
fi
case $1 in
  /*) binary=$1 ;;
  *) binary=$(pwd)/$1 ;;
esac
shift
scratch=$(mktemp) || exit 1
trap 'rm -f "$scratch"' EXIT

# instructions ARGV...: the instructions the command runs, by callgrind's count.
instructions() {
  command -v valgrind >/dev/null 2>&1 || { echo -; return; }
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" </dev/null 2>&1 >/dev/null |
    sed -n 's/.*Collected : *//p' | tail -n 1
}

# calls ARGV...: the system calls of the command and its children.
calls() {
  command -v strace >/dev/null 2>&1 || { echo -; return; }
  strace -f -c -o "$scratch" "$@" </dev/null >/dev/null 2>&1
  awk '$NF == "total" { print $4 }' "$scratch"
}

# faults ARGV...: the minor page faults of the command.
faults() {
  [ -x /usr/bin/time ] || { echo -; return; }
  /usr/bin/time -f %R -o "$scratch" "$@" </dev/null >/dev/null 2>&1
  tail -n 1 "$scratch"
}

# fresh DIRECTORY: the catalogue as generated, nothing beside it.
fresh() {
  rm -f "$1/area/FILES.BAK" "$1/area/FILES.SRT"
  cp "$1/pristine.bbs" "$1/area/FILES.BBS"
}

printf '%-22s %14s %12s %12s\n' "" instructions "system calls" "minor faults"
for dir in "$@"; do
  [ -f "$dir/pristine.bbs" ] || continue
  name=${dir##*/cat-}
  for mode in run --check --diff; do
    set -- "$binary" /N /S
    [ "$mode" = run ] || set -- "$binary" "$mode" /N /S
    fresh "$dir"
    counted=$(cd "$dir/area" && instructions "$@")
    fresh "$dir"
    called=$(cd "$dir/area" && calls "$@")
    fresh "$dir"
    faulted=$(cd "$dir/area" && faults "$@")
    printf '%-22s %14s %12s %12s\n' "$name $mode" "$counted" "$called" "$faulted"
  done
  fresh "$dir"
done
printf '%-22s %14s %12s %12s\n' "--version" "$(instructions "$binary" --version)" \
  "$(calls "$binary" --version)" "$(faults "$binary" --version)"
