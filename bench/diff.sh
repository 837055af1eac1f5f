#!/bin/sh
# Times the unified diff alone, in-process: a generated catalogue of
# DIFF_ENTRIES entries (default 3300) in random order against what `tavlorn /N /S`
# makes of it, the case where almost every line moves. Prints the median and the
# fastest of DIFF_RUNS runs (default 200) and checks that `patch -p1` turns the old
# catalogue into the new one with the diff.
#
#   sh bench/diff.sh [build-directory]     (default build/release, as make release builds it)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/programs.sh"
[ -n "$python" ] || { echo "bench/diff.sh: python3 is needed (Debian: python3)" >&2; exit 1; }
root=$(dirname "$here")
build=$(cd "${1:-$root/build/release}" && pwd) || exit 1
entries=${DIFF_ENTRIES:-3300}
runs=${DIFF_RUNS:-200}
# The program and the diff floor's library, where the build puts them.
program=
for candidate in "$build/tavlorn" "$build/src/app/tavlorn"; do
  [ -x "$candidate" ] && { program=$candidate; break; }
done
library=$build/src/diff/libtavlorn_diff.a
if [ -z "$program" ] || [ ! -e "$library" ]; then
  echo "bench/diff.sh: the program or $library is missing in $build; build first" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/time_diff.cpp" <<'EOF'
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diff/unified_diff.h"

static std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string before = slurp(argv[1]), after = slurp(argv[2]);
  const int runs = std::atoi(argv[4]);
  std::vector<double> ms;
  std::string diff;
  for (int i = 0; i < runs; ++i) {
    diff.clear();
    const auto start = std::chrono::steady_clock::now();
    tavlorn::unifiedDiff(before, after, "a/FILES.BBS", "b/FILES.BBS",
                         [&](const tavlorn::DiffLine& line) {
                           diff.append(line.head).append(line.body).append(line.tail);
                         });
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  std::ofstream(argv[3], std::ios::binary) << diff;
  long changed = 0;
  for (std::size_t at = 0; at < diff.size(); at = diff.find('\n', at) + 1) {
    changed += diff[at] == '-' || diff[at] == '+';
  }
  std::printf("%zu bytes -> %zu bytes, %ld lines removed or added; diff median %.2f ms, fastest %.2f ms\n",
              before.size(), after.size(), changed - 2, ms[ms.size() / 2], ms.front());
}
EOF
${CXX:-g++} -std=c++20 -O2 -I"$root/src" "$work/time_diff.cpp" "$library" \
  -o "$work/time_diff"

"$python" "$here/generate.py" catalogue --entries "$entries" --out "$work/area" >/dev/null
(cd "$work/area" && "$program" /N /S >/dev/null)
printf '%s entries: ' "$entries"
"$work/time_diff" "$work/area/FILES.BAK" "$work/area/FILES.BBS" "$work/tidy.patch" "$runs"

if command -v patch >/dev/null 2>&1; then
  mkdir "$work/check"
  cp "$work/area/FILES.BAK" "$work/check/FILES.BBS"
  (cd "$work/check" && patch -p1 -s -F0 <"$work/tidy.patch")
  if cmp -s "$work/check/FILES.BBS" "$work/area/FILES.BBS"; then
    echo "patch -p1 gives the new catalogue: ok"
  else
    echo "FAULT: patch -p1 does not give the new catalogue" >&2
    exit 1
  fi
fi
