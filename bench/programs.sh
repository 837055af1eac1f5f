# shellcheck shell=sh disable=SC2034 # its variables are for the scripts that source it
# The programs a benchmark starts, each as the file the system really runs, for the scripts of
# bench/ to source (. bench/programs.sh). A command found on PATH may be a shim: pyenv's
# python3 is a bash script that starts pyenv, which starts the interpreter, some 130 ms a start;
# the eatmydata command is a shell script around a preloaded library. Timed as the floor or the
# peer of a row, such a start flatters tavlorn; in the untimed steps it only costs time. So each
# program is taken as the file it comes to, and a row that names one that is still a script
# says so.
#
#   python      the interpreter itself: what python3 on PATH reports as sys.executable
#   nosync_lib  the library eatmydata preloads (fsync made a no-op), empty where it is missing
#   real_program NAME   prints the file a command NAME comes to, or fails
#   peer NAME           the same for a program timed beside tavlorn, which must be no script
#   is_script FILE      true when FILE starts with "#!"
#   programs_line       one line naming what the rows run, for the report

is_script() {
  [ "$(head -c 2 "$1" 2>/dev/null)" = "#!" ]
}

# real_program NAME: the file on PATH that NAME runs as (not the shell's builtin of that
# name, which a program starting it would not get), every symbolic link resolved.
real_program() {
  (
    IFS=:
    for directory in $PATH; do
      if [ -f "${directory:-.}/$1" ] && [ -x "${directory:-.}/$1" ]; then
        readlink -f "${directory:-.}/$1"
        exit 0
      fi
    done
    exit 1
  )
}

# peer NAME: the program NAME comes to; names what is wrong and fails where it is missing or
# a script.
peer() {
  file=$(real_program "$1") || {
    echo "bench: $1 is needed (Debian: coreutils)" >&2
    return 1
  }
  if is_script "$file"; then
    echo "bench: $1 on PATH is a script ($file), not the program to time against" >&2
    return 1
  fi
  echo "$file"
}

# The interpreter python3 on PATH ends in, whatever starts it.
python_on_path=$(command -v python3 2>/dev/null || true)
python=
if [ -n "$python_on_path" ]; then
  python=$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null || true)
  if [ -z "$python" ] || [ ! -x "$python" ] || is_script "$python"; then
    echo "bench: python3 ($python_on_path) does not tell the interpreter it runs" >&2
    python=
  fi
fi

# eatmydata's library, preloaded straight into the timed program: the eatmydata command would
# start a shell before it.
nosync_lib=
if command -v eatmydata >/dev/null 2>&1 &&
    [ -z "$(LD_PRELOAD=libeatmydata.so /bin/true 2>&1)" ]; then
  nosync_lib=libeatmydata.so
fi

programs_line() {
  line="python3: $python"
  if [ -n "$python_on_path" ] && [ "$(readlink -f "$python_on_path")" != "$python" ]; then
    line="$line (PATH has $python_on_path"
    if is_script "$python_on_path"; then line="$line, a script"; fi
    line="$line)"
  fi
  for name in "$@"; do
    file=$(real_program "$name") || file="missing"
    line="$line; $name: $file"
    if [ "$file" != missing ] && is_script "$file"; then line="$line (a script)"; fi
  done
  echo "$line"
}
