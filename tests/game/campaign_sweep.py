#!/usr/bin/env python3
"""The campaign script's child over a range of seeds, in parallel, and a table
per mission and seed of what it took: the restarts after a fall, the rounds
the computer's soldiers fired, the damage the squad took, won or lost.

usage: campaign_sweep.py [--bin build/default/bin] [--out DIR] [--missions 18]
                         [--seeds 2001-2010] [--jobs 4] [--cores 2-5] [--wait 1]

Each child holds the squad at its start for --wait turns of every mission
(KEZ_CAMPAIGN_WAIT) and plays --missions missions of the whole campaign
(the special missions count). A mission of a stage with a special mission
before it gets no restarts: the squad plays on with its losses. A mission
after one lost is "not reached".
"""
import argparse
import collections
import concurrent.futures
import os
import re
import subprocess
import sys

END = re.compile(r"mission ([^,]*?) (won|lost) in turn (\d+)[^,]* computer fired (\d+) rounds by \d+ squad took (\d+)")
RESTART = re.compile(r"restart after a fall in ([^:,]*: [^:,]*):")


def run(args, seed):
    out = os.path.join(args.out, f"seed{seed}.txt")
    env = {k: v for k, v in os.environ.items() if not k.startswith("GTEST_")}
    env.update({"KEZ_CAMPAIGN_CHILD": str(seed), "KEZ_CAMPAIGN_WAIT": str(args.wait), "KEZ_CAMPAIGN_ALL": "1",
                "KEZ_CAMPAIGN_MISSIONS": str(args.missions), "KEZ_CAMPAIGN_RESTART": "-1", "KEZ_CAMPAIGN_FOLLOW": "",
                "KEZ_LOCK_DIR": os.path.join(args.out, f"lock{seed}"), "KEZ_CDROM": os.path.abspath(args.bin),
                "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "KEZ_HEADLESS": "1"})
    command = [os.path.join(args.bin, "test_game"), "--gtest_filter=CampaignScript.ChildPlaysTheCampaign"]
    if args.cores:
        command = ["taskset", "-c", args.cores] + command
    with open(out, "w") as f:
        code = subprocess.call(command, stdout=f, stderr=subprocess.STDOUT, env=env)
    with open(out, errors="replace") as f:
        return seed, code, f.read()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", default="build/default/bin")
    p.add_argument("--out", default="/tmp/campaign_sweep")
    p.add_argument("--missions", type=int, default=18)
    p.add_argument("--seeds", default="2001-2010")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--cores", default="")
    p.add_argument("--wait", type=int, default=1)
    args = p.parse_args()
    first, last = (int(s) for s in args.seeds.split("-"))
    seeds = list(range(first, last + 1))
    os.makedirs(args.out, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = sorted(pool.map(lambda s: run(args, s), seeds))
    table = collections.OrderedDict()
    codes = {}
    for seed, code, text in results:
        codes[seed] = code
        restarts = collections.Counter()
        for m in re.finditer(RESTART.pattern + "|" + END.pattern, text):
            if m.group(1):
                restarts[m.group(1)] += 1
                continue
            e = END.match(m.group(0))
            title = e.group(1)
            table.setdefault(title, {})[seed] = (restarts[title], int(e.group(4)), int(e.group(5)), e.group(2),
                                                 int(e.group(3)))
    print(f"seeds {seeds[0]}-{seeds[-1]}, the squad held at its start for {args.wait} turn(s)")
    for title, row in table.items():
        ok = sum(1 for s in seeds if s in row and row[s][3] == "won" and row[s][0] <= 2)
        print(f"\n{title}: won with at most 2 restarts in {ok} of {len(seeds)}")
        print("  seed  restarts  fired  damage  result turn")
        for s in seeds:
            if s in row:
                r = row[s]
                print(f"  {s}  {r[0]:8d}  {r[1]:5d}  {r[2]:6d}  {r[3]:6s} {r[4]}")
            else:
                print(f"  {s}  (not reached)")
    print("\nexit codes:", " ".join(f"{s}:{codes[s]}" for s in seeds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
