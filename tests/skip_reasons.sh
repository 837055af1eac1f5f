#!/bin/sh
# Prints each test that ctest's last run skipped with the reason GoogleTest
# gave for it (ctest itself shows only "***Skipped"). ctest runs it after the
# tests, from the CTestCustom.cmake that tests/CMakeLists.txt writes:
#
#   sh tests/skip_reasons.sh BUILD_DIR/Testing/Temporary/LastTest.log
#
# GoogleTest writes a skip as "FILE:LINE: Skipped", the reason's lines, and
# "[  SKIPPED ] Suite.Name (N ms)".
[ -f "${1:-}" ] || exit 0
awk '
  /:[0-9]+: Skipped$/ { reading = 1; reason = ""; next }
  reading && /^\[  SKIPPED \] [^ ]+ \(/ {
    if (!shown++) print "Skipped, and why:"
    print "  " $4 ": " (reason == "" ? "(no reason given)" : reason)
    reading = 0
    next
  }
  reading { reason = reason (reason == "" ? "" : " ") $0 }
' "$1"
exit 0
