#!/bin/sh
# Shows the tests that ctest's run skipped, each with its reason, from the
# file the skipped tests wrote (tests/support/skip_log.cpp); nothing when
# none was skipped. ctest runs it after the tests (tests/CMakeLists.txt).
[ -s "${1:-}" ] || exit 0
echo "Skipped, and why:"
sort "$1" | sed 's/^/  /'
exit 0
