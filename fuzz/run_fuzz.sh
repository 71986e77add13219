#!/bin/sh
# run_fuzz.sh TARGET [SEEDS] [-dict=FILE]: runs a fuzz target for a short time, starting
# from the kept seeds; what the run adds to its corpus goes to a folder of its
# own that is removed afterwards, so the kept seeds are never written to.
# KEZ_FUZZ_SECONDS sets the time (10 s unless set): the run in the tests is a
# check that each target still finds nothing quickly; long runs are by hand.
target=$1
shift
corpus=$(mktemp -d "${TMPDIR:-/tmp}/kez-corpus-XXXXXX") || exit 1
trap 'rm -rf "$corpus"' EXIT
"$target" -max_total_time="${KEZ_FUZZ_SECONDS:-10}" -rss_limit_mb=1024 "$corpus" "$@"
