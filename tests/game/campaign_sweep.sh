#!/usr/bin/env bash
# The campaign script's child over many seeds at once, for a developer who
# wants to see how hard the sample missions play (not a test CTest runs).
#
#   tests/game/campaign_sweep.sh [-j jobs] <build folder> campaign <n> <seed>...
#   tests/game/campaign_sweep.sh [-j jobs] <build folder> single <k> <seed>...
#
# "campaign n" plays the first n missions of the campaign, "single k" the
# k-th scenario of the Single Scenario chooser. A seed may be a range
# (2001-2010). KEZ_CAMPAIGN_WAIT from the environment holds the squad at its
# start for that many turns of each mission. Prints one row per mission and
# seed: title, seed, restarts after a fall, won or lost, the rounds the
# computer's side fired and the damage the squad took (over the restarts);
# a run that ended without its mission's end (a hang, a crash) gets a row
# with its exit code. The children's whole output is left in the folder
# KEZ_SWEEP_OUT names, or else in a fresh one the last line names.
set -euo pipefail

usage() {
    sed -n '5,6p' "$0" | sed 's/^# *//' >&2
    exit 2
}

jobs=2
while getopts "j:" opt; do
    case "$opt" in
        j) jobs="$OPTARG" ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 4 ] || usage
build=$(cd "$1" && pwd)
mode=$2
count=$3
shift 3
program="$build/bin/test_game"
[ -x "$program" ] || { echo "no $program" >&2; exit 2; }

case "$mode" in
    campaign) mode_env=(KEZ_CAMPAIGN_ALL=1 "KEZ_CAMPAIGN_MISSIONS=$count" KEZ_CAMPAIGN_SINGLE=0) ;;
    single) mode_env=(KEZ_CAMPAIGN_ALL=0 KEZ_CAMPAIGN_MISSIONS=0 "KEZ_CAMPAIGN_SINGLE=$count") ;;
    *) usage ;;
esac

seeds=()
for s in "$@"; do
    if [[ "$s" =~ ^([0-9]+)-([0-9]+)$ ]]; then
        for ((k = BASH_REMATCH[1]; k <= BASH_REMATCH[2]; ++k)); do seeds+=("$k"); done
    else
        seeds+=("$s")
    fi
done

out=${KEZ_SWEEP_OUT:-$(mktemp -d /tmp/kez-sweep-XXXXXX)}
mkdir -p "$out"

# One child as RunChild starts one: its own working folder, lock folder and
# settings folder, the sample data root found as the CD-ROM, every setting
# of the script given so that nothing of the caller's own leaks in.
run_one() {
    local seed=$1 work
    work=$(mktemp -d "$out/work$seed-XXXXXX")
    (
        cd "$work"
        env -u KEZ_TEST_PARENT_DIR -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX \
            SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KEZ_HEADLESS=1 \
            "KEZ_CDROM=$build/bin" "KEZ_LOCK_DIR=$work/lock" "XDG_CONFIG_HOME=$work/cfg" \
            "KEZ_CAMPAIGN_CHILD=$seed" KEZ_CAMPAIGN_RESTART=-1 KEZ_CAMPAIGN_FOLLOW= \
            "KEZ_CAMPAIGN_WAIT=${KEZ_CAMPAIGN_WAIT:-0}" "${mode_env[@]}" \
            "$program" --gtest_filter=CampaignScript.ChildPlaysTheCampaign >"$out/child$seed.txt" 2>&1
    ) && code=0 || code=$?
    echo "$code" >"$out/exit$seed"
    rm -rf "$work"
}

for seed in "${seeds[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$seed" &
done
wait

# The marks are joined by commas into one line ("text:hash/frames"); the
# mission's and the restarts' marks hold none of their own.
rows() {
    local seed=$1
    tr ',' '\n' <"$out/child$seed.txt" | sed -e 's/^CALLS: //' -e 's/:[0-9a-f]\{16\}\/[0-9]*$//' |
        awk -v seed="$seed" -v code="$(cat "$out/exit$seed")" '
            /^restart after a fall in / { sub(/^restart after a fall in /, ""); ++restarts[$0]; next }
            /^mission .* (won|lost) in turn [0-9]+ .* computer fired [0-9]+ rounds by [0-9]+ squad took [0-9]+$/ {
                title = $0; sub(/^mission /, "", title); sub(/ (won|lost) in turn .*$/, "", title)
                result = $0 ~ (" won in turn ") ? "won" : "lost"
                fired = $0; sub(/^.* computer fired /, "", fired); sub(/ rounds.*$/, "", fired)
                took = $0; sub(/^.* squad took /, "", took)
                printf "%d\t%s\t%s\t%d\t%s\t%s\t%s\n", ++n, title, seed, restarts[title], result, fired, took
                next
            }
            END { if (code != 0 && code != 4) printf "%d\t%s\t%s\t-\texit %s\t-\t-\n", n + 1, "(no end)", seed, code }'
}

{
    printf "mission\tseed\trestarts\tresult\tfired\ttook\n"
    for seed in "${seeds[@]}"; do rows "$seed"; done | sort -t $'\t' -k1,1n -k3,3n | cut -f2-
} | column -t -s $'\t'
echo "output in $out"
