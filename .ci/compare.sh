#!/usr/bin/env bash
# Runs this machine's Linux build and another build of tavlorn side by side on
# the same file areas with the same switches, and fails unless each pair left
# the same files with the same bytes and ended with the same exit status:
#
#   .ci/compare.sh windows LINUX_PROGRAM WINDOWS_PROGRAM [CORPUS_DIR]
#   .ci/compare.sh linux LINUX_PROGRAM OTHER_PROGRAM [CORPUS_DIR]
#
# windows: the other runs under wine, in the prefix that WINEPREFIX names
# (.ci/windows.sh makes one); for the previews (--diff, --check) standard
# output must be the same bytes too. linux: the other is a Linux program of
# another architecture, run through EMULATOR (qemu-aarch64, say; empty: as
# it is); standard output and standard error must be the same bytes in every
# run.
#
# Every catalogue of the project's corpus (tests/corpus) is compared, and
# those of CORPUS_DIR (*.bbs) as well when it is given.
set -euo pipefail

system=$1
linux=$(realpath "$2")
other=$(realpath "$3")
corpus=${4:-}
case $system in
  windows)
    : "${WINEPREFIX:?WINEPREFIX must be set}"
    export WINEDEBUG=-all
    runner=(wine)
    ;;
  linux)
    # shellcheck disable=SC2206 # the emulator and its options, one word each
    runner=(${EMULATOR:-})
    ;;
  *)
    echo "usage: .ci/compare.sh windows|linux LINUX_PROGRAM OTHER_PROGRAM [CORPUS_DIR]" >&2
    exit 2
    ;;
esac
here=$(realpath "$(dirname "$0")/..")

work=$(mktemp -d /tmp/tavlorn-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT

# --min-age=0: the areas are copied just now, and the uploads are to be
# added (not held back for ten minutes) on both systems alike.
switch_sets=("" "/N /S" "/E" "PR /F20 /D5" "/K40" "--diff /N /S" "--check" "--add-new --min-age=0 /N")
failures=0
cases=0

# run_pair NAME AREA_MAKER SWITCHES [COMPARE]: AREA_MAKER DIR SYSTEM fills a
# fresh directory for a program of SYSTEM (linux, windows). Both programs run
# in the same directory, one after the other, so that what they show of its
# path is the same; then it is kept as NAME/linux and NAME/other.
run_pair() {
  local name=$1 maker=$2 switches=$3 compare=${4:-tree}
  # Two programs of one system see the same names: all of the area.
  [ "$system" = windows ] || compare=tree
  local area="$work/$name/area" a="$work/$name/linux" b="$work/$name/other"
  local status_a=0 status_b=0
  mkdir -p "$area"
  "$maker" "$area" linux
  # Word splitting of $switches is wanted: each switch is an argument.
  # shellcheck disable=SC2086
  (cd "$area" && "$linux" $switches </dev/null >"$work/$name/linux.out" 2>"$work/$name/linux.err") ||
    status_a=$?
  mv "$area" "$a"
  mkdir -p "$area"
  "$maker" "$area" "$system"
  # shellcheck disable=SC2086
  (cd "$area" && "${runner[@]}" "$other" $switches </dev/null >"$work/$name/other.out" \
    2>"$work/$name/other.err") || status_b=$?
  mv "$area" "$b"
  cases=$((cases + 1))
  local problem=""
  [ "$status_a" = "$status_b" ] || problem="exit status $status_a here, $status_b there"
  # A preview's standard output is the diff or the list of catalogues that
  # would change, with paths relative to the area: the same bytes on both.
  # (A run's own standard output is the screen's log, which names the
  # directories as each system spells them; on the same system it is the
  # same too, and so are the lines of standard error.)
  if [ -z "$problem" ] && { [ "$system" = linux ] ||
    [[ " $switches " == *" --diff "* || " $switches " == *" --check "* ]]; }; then
    cmp "$work/$name/linux.out" "$work/$name/other.out" >"$work/$name/diff" 2>&1 ||
      problem="standard output differs"
  fi
  if [ -z "$problem" ] && [ "$system" = linux ]; then
    cmp "$work/$name/linux.err" "$work/$name/other.err" >"$work/$name/diff" 2>&1 ||
      problem="standard error differs"
  fi
  if [ -z "$problem" ]; then
    if [ "$compare" = tree ]; then
      diff -r "$a" "$b" >"$work/$name/diff" 2>&1 || problem="the areas differ"
    else
      # The area's other names are spelt differently on purpose: the
      # catalogues only.
      # catalogues:LINUX_DIR:WINDOWS_DIR names the area's directory in each copy.
      local file dir_a dir_b
      IFS=: read -r _ dir_a dir_b <<<"$compare"
      for file in FILES.BBS FILES.BAK; do
        if [ -e "$a/$dir_a/$file" ] || [ -e "$b/$dir_b/$file" ]; then
          cmp "$a/$dir_a/$file" "$b/$dir_b/$file" >"$work/$name/diff" 2>&1 ||
            problem="$file differs"
        fi
      done
    fi
  fi
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "FAIL $name [$switches]: $problem"
    cat "$work/$name/diff" 2>/dev/null | head -20 || true
    echo "-- $linux:"
    head -20 "$work/$name/linux.out" "$work/$name/linux.err"
    echo "-- $other:"
    head -20 "$work/$name/other.out" "$work/$name/other.err"
  fi
}

sample_area() { cp -r "$here/examples/filearea/." "$1"; }

corpus_file=""
corpus_area() { cp "$corpus_file" "$1/FILES.BBS"; }

# A small tree for /ALL: catalogues at several depths, one spelt in lower
# case, a directory without one, the sample area among them, files that no
# catalogue lists (one an archive in name only, which --add-new adds with an
# empty description on both systems).
tree_area() {
  mkdir -p "$1/GAMES" "$1/DOCS/OLD" "$1/misc" "$1/EMPTY"
  cp -r "$here/examples/filearea/." "$1/GAMES"
  cp "$here/examples/filearea/FILES.BBS" "$1/DOCS/OLD/FILES.BBS"
  printf 'ZETA.ZIP  last\r\nALPHA.ZIP first\r\n' >"$1/misc/files.bbs"
  printf 'notes\r\n' >"$1/misc/NOTES.TXT"
  printf 'not an archive' >"$1/DOCS/OLD/NEW.ZIP"
  printf 'B.ZIP two\r\nA.ZIP one\r\n' >"$1/FILES.BBS"
}

# A catalogue in CP866 naming a file that is there. Linux compares the bytes,
# so its copy of the area has the file under the CP866 bytes; Windows looks
# names up in the code page of --codepage, else the OEM one, so its copy has
# the file under its Unicode name, as a Windows program would have stored it.
cp866_area() {
  local name
  name=$(printf '\x88\x83\x90\x9b.ZIP')  # ИГРЫ.ZIP in CP866
  printf '%s  games\r\nABSENT.ZIP not there\r\nREADME.TXT about\r\n' "$name" >"$1/FILES.BBS"
  # НОВОЕ.TXT is listed nowhere: --add-new adds it by its CP866 name.
  if [ "$2" = windows ]; then
    printf 'x' >"$1/ИГРЫ.ZIP"
    printf 'x' >"$1/НОВОЕ.TXT"
  else
    printf 'x' >"$1/$name"
    printf 'x' >"$1/$(printf '\x8d\x8e\x82\x8e\x85').TXT"
  fi
  printf 'x' >"$1/readme.txt"
}

# New uploads in the formats BBS users send, made once with bsdtar so that
# both copies hold the same bytes: a ZIP, a 7-Zip packed with LZMA, a tar.gz
# (each with a FILE_ID.DIZ), a ZIP with a DESC.SDI, and a file that is no
# archive. Beside a catalogue that lists one of them.
uploads_fixture=""
uploads_area() {
  if [ -z "$uploads_fixture" ]; then
    uploads_fixture="$work/uploads-fixture"
    local members="$work/uploads-members"
    mkdir -p "$uploads_fixture" "$members/diz" "$members/sdi"
    printf 'Super Game v1.0\r\n  the best game  \r\n\r\n' >"$members/diz/FILE_ID.DIZ"
    printf 'A tool in one line\r\n' >"$members/sdi/DESC.SDI"
    head -c 3000 "$here/README.md" >"$members/diz/GAME.EXE"
    cp "$members/diz/GAME.EXE" "$members/sdi/TOOL.EXE"
    (cd "$members/diz" &&
      bsdtar --format zip -cf "$uploads_fixture/GAME.ZIP" FILE_ID.DIZ GAME.EXE &&
      bsdtar --format 7zip --options 7zip:compression=lzma1 -cf "$uploads_fixture/GAME7.7Z" \
        GAME.EXE FILE_ID.DIZ &&
      bsdtar -czf "$uploads_fixture/GAMESRC.TGZ" GAME.EXE FILE_ID.DIZ)
    (cd "$members/sdi" && bsdtar --format zip -cf "$uploads_fixture/TOOL.ZIP" TOOL.EXE DESC.SDI)
    printf 'plain text\r\n' >"$uploads_fixture/NOTES.TXT"
    printf 'OLD.ZIP  listed before\r\n' >"$uploads_fixture/FILES.BBS"
    printf 'x' >"$uploads_fixture/OLD.ZIP"
  fi
  cp -r "$uploads_fixture/." "$1"
}

index=0
for switches in "${switch_sets[@]}"; do
  index=$((index + 1))
  run_pair "sample-$index" sample_area "$switches"
done

# The descriptions must really be there (two programs that read no archive
# would agree as well), and no upload may have given a line. The Windows
# program reads archives through the archive.dll beside it, a Linux one
# through its architecture's libarchive.
upload_sets=("--add-new --min-age=0" "--add-new --min-age=0 /N PR /D5")
if [ "$system" = windows ] && [ ! -f "$(dirname "$other")/archive.dll" ]; then
  echo "SKIP the uploads: no archive.dll beside $other"
  upload_sets=()
fi
for switches in "${upload_sets[@]}"; do
  name="uploads-$(printf '%s' "$switches" | tr -c 'a-zA-Z0-9' '-')"
  run_pair "$name" uploads_area "$switches"
  for text in "Super Game v1.0" "the best game" "A tool in one line"; do
    count=$(grep -c "$text" "$work/$name/other/FILES.BBS" || true)
    # GAME.ZIP, GAME7.7Z and GAMESRC.TGZ carry the FILE_ID.DIZ, TOOL.ZIP the DESC.SDI.
    expected=3
    [ "$text" != "A tool in one line" ] || expected=1
    if [ "$count" != "$expected" ]; then
      failures=$((failures + 1))
      echo "FAIL $name [$switches]: '$text' stands $count times in $other's catalogue, not $expected"
      cat "$work/$name/other/FILES.BBS" "$work/$name/other.err"
    fi
  done
  for side in linux other; do
    if [ -s "$work/$name/$side.err" ]; then
      failures=$((failures + 1))
      echo "FAIL $name [$switches]: standard error of the $side program:"
      cat "$work/$name/$side.err"
    fi
  done
done


corpus_files=("$here"/tests/corpus/*.bbs)
if [ -n "$corpus" ]; then
  extra=("$corpus"/*.bbs)
  if [ ! -f "${extra[0]}" ]; then
    echo "no catalogues (*.bbs) in '$corpus'"
    exit 2
  fi
  corpus_files+=("${extra[@]}")
fi
for corpus_file in "${corpus_files[@]}"; do
  index=0
  for switches in "${switch_sets[@]}"; do
    index=$((index + 1))
    run_pair "$(basename "$corpus_file" .bbs)-$index" corpus_area "$switches"
  done
done

# A tree whose catalogue lies in a directory named in CP866: the walk lists
# the directory's name in the OEM code page and must find it again by it.
cp866_tree() {
  mkdir -p "$1/AREA"
  printf 'B.ZIP two\r\nA.ZIP one\r\n' >"$1/AREA/FILES.BBS"
  if [ "$2" = windows ]; then
    mv "$1/AREA" "$1/ИГРЫ"
  else
    mv "$1/AREA" "$1/$(printf '\x88\x83\x90\x9b')"
  fi
}

run_pair tree-all tree_area "/ALL"
run_pair tree-all-e tree_area "/ALL /E /N"
run_pair tree-all-diff tree_area "--diff /ALL /N /S"
run_pair tree-all-check tree_area "--check /ALL"
run_pair tree-all-add-new tree_area "--add-new --min-age=0 /ALL /N"
LC_ALL=ru_RU.UTF-8 run_pair cp866-e cp866_area "/E" catalogues::
# The same catalogue where the OEM code page is 437: --codepage=866 is the
# code page of its names, for /E and for the uploads --add-new lists alike.
LC_ALL=C.UTF-8 run_pair cp866-on-437 cp866_area "--codepage=866 /E --add-new --min-age=0" \
  catalogues::
LC_ALL=ru_RU.UTF-8 run_pair cp866-tree cp866_tree "/ALL" \
  "catalogues:$(printf '\x88\x83\x90\x9b'):ИГРЫ"

echo "$cases pairs compared, $failures differ"
[ "$failures" -eq 0 ]
