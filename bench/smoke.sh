#!/bin/sh
# smoke.sh KEZ_BENCH: runs every benchmark once, as briefly as each allows,
# in one process: a check that none has rotted, not a timing. It fails when
# the program does not end cleanly, when a listed benchmark reports no row
# or an error, and when a row with a "ratio" counter has no
# "ratio <benchmark> <value>" line or its value is not a number.
# The run works in a folder of its own (its TMPDIR too), so the files the
# benchmarks write meet no other run's.
bench=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kez-bench-smoke-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" || exit 1
cd "$work" || exit 1
export TMPDIR="$work/tmp"
if ! "$bench" --benchmark_list_tests >listed 2>list_errors; then
  cat list_errors
  echo "SMOKE: the benchmarks could not be listed"
  exit 1
fi
"$bench" --benchmark_min_time=0 --benchmark_color=false >output 2>errors
status=$?
cat output
if [ "$status" -ne 0 ]; then
  tail -n 40 errors
  # The benchmarks run in the listed order and each prints its row when it
  # ends: the first listed one without a row is the one that failed.
  failed=$(awk 'FNR == 1 { file++ } file == 1 { order[++n] = $1; next } { rows[$1] = 1 }
    END { for (i = 1; i <= n; i++) if (!(order[i] in rows)) { print order[i]; exit } }' listed output)
  echo "SMOKE: $(basename "$bench") ended with status $status${failed:+ in $failed}"
  exit 1
fi
awk '
  FNR == 1 { file++ }
  file == 1 { listed[$1] = 1; order[++n] = $1; next }
  $1 == "ratio" && NF == 3 { lines[$2] = $3; next }
  $1 in listed {
    if ($0 ~ /ERROR OCCURRED/) { printf "SMOKE: %s failed: %s\n", $1, $0; bad = 1 }
    rows[$1] = 1
    for (i = 2; i <= NF; i++) if ($i ~ /^ratio=/) ratio[$1] = 1
  }
  END {
    for (i = 1; i <= n; i++) {
      name = order[i]
      if (!(name in rows)) { printf "SMOKE: %s reported nothing\n", name; bad = 1 }
      else if ((name in ratio) && !(name in lines)) { printf "SMOKE: %s printed no ratio line\n", name; bad = 1 }
    }
    for (name in lines)
      if (lines[name] !~ /^-?[0-9]+(\.[0-9]+)?$/) { printf "SMOKE: ratio %s is %s\n", name, lines[name]; bad = 1 }
    if (!bad) printf "SMOKE: %d benchmarks ran\n", n
    exit bad
  }' listed output
