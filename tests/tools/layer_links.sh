#!/bin/sh
# layer_links.sh MANIFEST: the layers as the built libraries link them. Each
# line of MANIFEST (written by the build) names a library, its archives and
# the libraries below it: "library|archive...|library below...". Over the
# symbols nm lists, fails (status 1, one line per fault) when
# - a library's undefined symbol is defined in no library below it (nor in
#   itself) but in another library of the list: a call or a reference upward
#   or sideways, however it was declared (a prototype written by hand, a
#   member of a low class defined high);
# - a symbol a library defines weakly is defined strongly by a library not
#   below it: a default that a higher layer overrides;
# - two libraries define one symbol strongly: which one a program gets would
#   depend on the order of its archives.
# Inline functions' and templates' copies (weak, or GNU unique for their
# statics) count as weak. Symbols no library of the list defines (the C++
# runtime, SDL...) are left alone. Status 2 when the manifest or an archive cannot be read.
manifest=$1
if [ ! -r "$manifest" ]; then
  echo "layer_links: cannot read the manifest ${manifest:-(none given)}" >&2
  exit 2
fi
nm=${NM:-nm}
found=$(mktemp "${TMPDIR:-/tmp}/kez-layer-links-XXXXXX") || exit 2
trap 'rm -f "$found"' EXIT
# Each archive's symbols as "library type symbol", then the manifest's
# layers as "@below library lower...".
{
  while IFS='|' read -r lib archives below; do
    [ -n "$lib" ] || continue
    echo "@below $lib $below"
    for a in $archives; do
      if [ ! -r "$a" ]; then
        echo "layer_links: cannot read $a ($lib)" >&2
        echo "@unreadable"
        continue
      fi
      # POSIX format: "name type [value size]"; members' headers are skipped.
      "$nm" -P "$a" 2>/dev/null | awk -v lib="$lib" 'NF >= 2 && $1 !~ /:$/ { print lib, $2, $1 }'
    done
  done <"$manifest"
} | awk '
  $1 == "@unreadable" { unreadable = 1; next }
  $1 == "@below" {
    libs[$2] = 1
    for (i = 3; i <= NF; ++i) below[$2, $i] = 1
    next
  }
  {
    lib = $1; type = $2; sym = $3
    if (type == "U" || type == "w" || type == "v") { undef[lib, sym] = 1; undefList[++nu] = lib SUBSEP sym }
    else if (type == "W" || type == "V" || type == "u") { weak[lib, sym] = 1; weakList[++nw] = lib SUBSEP sym; defined[sym] = defined[sym] " " lib }
    else if (type ~ /^[A-Z]$/) {
      if (!((lib, sym) in strong)) strongIn[sym] = strongIn[sym] " " lib
      strong[lib, sym] = 1; defined[sym] = defined[sym] " " lib
    }
  }
  function reaches(lib, other) { return lib == other || ((lib, other) in below) }
  END {
    if (unreadable) exit 2
    bad = 0
    for (i = 1; i <= nu; ++i) {
      split(undefList[i], k, SUBSEP); lib = k[1]; sym = k[2]
      if ((lib, sym) in seen) continue
      seen[lib, sym] = 1
      if ((lib, sym) in strong || (lib, sym) in weak) continue
      n = split(defined[sym], where, " ")
      ok = 0; above = ""
      for (j = 1; j <= n; ++j) {
        if (reaches(lib, where[j])) ok = 1
        else if (index(" " above " ", " " where[j] " ") == 0) above = above (above == "" ? "" : " ") where[j]
      }
      if (!ok && above != "") { printf "UPWARD %s uses %s, defined only in %s\n", lib, sym, above; bad = 1 }
    }
    for (i = 1; i <= nw; ++i) {
      split(weakList[i], k, SUBSEP); lib = k[1]; sym = k[2]
      if ((lib, sym) in seenWeak) continue
      seenWeak[lib, sym] = 1
      for (other in libs)
        if (!reaches(lib, other) && (other, sym) in strong) {
          printf "OVERRIDDEN %s defines %s weakly, %s strongly\n", lib, sym, other; bad = 1
        }
    }
    for (sym in strongIn)
      if (split(strongIn[sym], where, " ") > 1) { printf "TWICE %s defined strongly in%s\n", sym, strongIn[sym]; bad = 1 }
    exit bad
  }' >"$found"
status=$?
# The names demangled where c++filt is at hand.
if command -v c++filt >/dev/null 2>&1; then c++filt <"$found"; else cat "$found"; fi
exit $status
