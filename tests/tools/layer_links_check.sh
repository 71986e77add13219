#!/bin/sh
# layer_links_check.sh CHECK CXX AR: runs the link check (layer_links.sh) on
# two small libraries it builds, a low one and a high one above it, and
# checks what it says. The low one calls the high one through a prototype
# written by hand, calls a member of its own class that the high one
# defines, reads a variable of the high one and has a weak default that the
# high one overrides: each is named, and the check fails. The high one's
# call of the low one is allowed and not named. An archive that cannot be
# read ends the check with status 2.
check=$1 cxx=$2 ar=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kez-layer-links-check-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cat >"$work/low.cpp" <<'EOF'
int PlantedHighRoutine();
struct PlantedLow {
    int Member();
};
extern int g_plantedHighCount;
__attribute__((weak)) int PlantedDefault() { return 0; }
int PlantedLowRoutine() { return 1; }
int PlantedLowUses() {
    PlantedLow low;
    return PlantedHighRoutine() + low.Member() + g_plantedHighCount + PlantedDefault();
}
EOF
cat >"$work/high.cpp" <<'EOF'
int PlantedLowRoutine();
struct PlantedLow {
    int Member();
};
int PlantedHighRoutine() { return PlantedLowRoutine(); }
int PlantedLow::Member() { return 2; }
int g_plantedHighCount = 3;
int PlantedDefault() { return 4; }
EOF
for lib in low high; do
  "$cxx" -c "$work/$lib.cpp" -o "$work/$lib.o" && "$ar" rcs "$work/lib$lib.a" "$work/$lib.o" || exit 1
done
printf 'plant_low|%s|\nplant_high|%s|plant_low\n' "$work/liblow.a" "$work/libhigh.a" >"$work/layers.txt"
out=$(sh "$check" "$work/layers.txt" 2>&1)
status=$?
bad=0
if [ "$status" -ne 1 ]; then
  echo "the check ended with status $status, not 1"
  bad=1
fi
for line in "UPWARD plant_low uses PlantedHighRoutine(), defined only in plant_high" \
            "UPWARD plant_low uses PlantedLow::Member(), defined only in plant_high" \
            "UPWARD plant_low uses g_plantedHighCount, defined only in plant_high" \
            "OVERRIDDEN plant_low defines PlantedDefault() weakly, plant_high strongly"; do
  if [ "$(printf '%s\n' "$out" | grep -cxF "$line")" -ne 1 ]; then
    echo "not said once: $line"
    bad=1
  fi
done
if printf '%s\n' "$out" | grep -q PlantedLowRoutine; then
  echo "the high library's call of the low one was named"
  bad=1
fi
if [ "$bad" -ne 0 ]; then
  printf 'the check said:\n%s\n' "$out"
  exit 1
fi
# An archive that is not there.
printf 'plant_low|%s|\n' "$work/missing.a" >"$work/missing.txt"
sh "$check" "$work/missing.txt" >/dev/null 2>&1
status=$?
if [ "$status" -ne 2 ]; then
  echo "a missing archive ended the check with status $status, not 2"
  exit 1
fi
echo "layer_links.sh: every plant found"
