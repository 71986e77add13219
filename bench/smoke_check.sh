#!/bin/sh
# smoke_check.sh SMOKE: runs smoke.sh on stand-in benchmark programs and
# checks what it says: a program that crashes in its second benchmark is
# named with that benchmark, once; a benchmark that reports an error or no
# row is named; a clean run passes.
smoke=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kez-smoke-check-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# fake NAME BODY: a program that lists BM_First and BM_Second and, run,
# does BODY.
fake() {
  cat >"$work/$1" <<SCRIPT
#!/bin/sh
if [ "\$1" = --benchmark_list_tests ]; then echo BM_First; echo BM_Second; exit 0; fi
$2
SCRIPT
  chmod +x "$work/$1"
}
fake crashes 'echo "BM_First 1 ms 1 ms 1"; kill -SEGV $$'
fake errors 'echo "BM_First 1 ms 1 ms 1"; echo "BM_Second ERROR OCCURRED: no data"'
fake silent 'echo "BM_First 1 ms 1 ms 1"'
fake clean 'echo "BM_First 1 ms 1 ms 1"; echo "BM_Second 2 ms 2 ms 1"'
bad=0
# expect PROGRAM STATUS LINE: smoke.sh ends with STATUS and prints LINE once.
expect() {
  out=$(sh "$smoke" "$work/$1" 2>&1)
  status=$?
  count=$(printf '%s\n' "$out" | grep -cF "$3")
  if [ "$status" -ne "$2" ] || [ "$count" -ne 1 ]; then
    printf 'smoke.sh on %s: status %s, "%s" printed %s times:\n%s\n' "$1" "$status" "$3" "$count" "$out"
    bad=1
  fi
}
expect crashes 1 "SMOKE: crashes ended with status 139 in BM_Second"
expect errors 1 "SMOKE: BM_Second failed"
expect silent 1 "SMOKE: BM_Second reported nothing"
expect clean 0 "SMOKE: 2 benchmarks ran"
exit $bad
