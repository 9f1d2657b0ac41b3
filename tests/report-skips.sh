#!/usr/bin/env bash
# Runs a QTest executable, or a wrapper around one, and reports a run that passed only by skipping
# something with the exit code 77, which ctest lists as skipped in its summary.
# Usage: report-skips.sh <test> [arguments...]
set -o pipefail
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
rc=$?
if [ $rc -eq 0 ] && grep -Eq '^Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped' "$log"; then
    exit 77
fi
exit $rc
