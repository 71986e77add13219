#!/bin/sh
# run_fuzz.sh TARGET [SEEDS] [-dict=FILE]: runs a fuzz target for a short time, starting
# from the kept seeds; what the run adds to its corpus goes to a folder of its
# own that is removed afterwards, so the kept seeds are never written to.
# KEZ_FUZZ_SECONDS sets the time (5 s unless set): the run in the tests is a
# check that each target still finds nothing quickly; long runs are by hand.
# The run's output is held to KEZ_MAX_LINES lines (5,000 unless set), as a
# test's is: a target that floods its output hides the line that matters, and
# the run then fails with the start and the end of what it wrote.
target=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/kez-corpus-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" || exit 1
"$target" -max_total_time="${KEZ_FUZZ_SECONDS:-5}" -rss_limit_mb=1024 "$work/corpus" "$@" >"$work/output" 2>&1
status=$?
max=${KEZ_MAX_LINES:-5000}
lines=$(wc -l <"$work/output")
if [ "$lines" -gt "$max" ]; then
  head -n 100 "$work/output"
  echo "..."
  tail -n 100 "$work/output"
  echo "FLOOD: $(basename "$target") wrote $lines lines, more than $max"
  [ "$status" -ne 0 ] || status=1
else
  cat "$work/output"
fi
exit "$status"
