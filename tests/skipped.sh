#!/usr/bin/env bash
# Lists the tests of the last ctest run that were skipped, each with its reason
# (the "SKIPPED: ..." line of a script, or the message of a GoogleTest skip).
#
#   tests/skipped.sh BUILD_FOLDER
log=${1:-build}/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3; reason = ""; next }
  /^SKIPPED: / { reason = substr($0, 10); next }
  after_skip { reason = $0; after_skip = 0; next }
  /: Skipped$/ { after_skip = 1; next }
  /^Test Skipped/ || /^\[  SKIPPED \] / { skipped = 1 }
  /" end time: / { if (skipped || reason != "") print "  skipped: " name ": " (reason == "" ? "see LastTest.log" : reason); skipped = 0; reason = "" }
' "$log" | sort -u | { IFS= read -r first || exit 0; echo "Tests skipped, and why:"; echo "$first"; cat; }
