#!/usr/bin/env python3
"""Turns a JSON run of bench_yuvfilter_convert into the Markdown tables of README.md: per pair and
size the time of each level, the best level's, the fastest peer's, and the ratios to that peer and
to memcpy. A run with --benchmark_repetitions gives the medians of its repetitions.

    summarise.py run.json                 every pair at every size
    summarise.py run.json 1920x1080       one size, one line per pair
"""
import collections
import json
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
only_size = sys.argv[2] if len(sys.argv) > 2 else None
assert all(r["time_unit"] == "ns" for r in runs)
medians = any(r.get("aggregate_name") == "median" for r in runs)
times = collections.defaultdict(dict)  # (pair, size) -> {who: ms}
for run in runs:
    if medians and run.get("aggregate_name") != "median":
        continue
    pair, size, who = run["run_name"].split("/")
    times[(pair, size)][who] = run["cpu_time"] / 1e6  # CPU time: the machine is shared

print("| pair | size | levels (ms) | best | fastest peer (ms) | best / peer | best / memcpy |")
print("|---|---|---|---|---|---|---|")
for (pair, size), t in times.items():
    if only_size and size != only_size:
        continue
    levels = {k: v for k, v in t.items() if k.startswith("prism_L")}
    peers = {k: v for k, v in t.items() if not k.startswith("prism_L") and k != "memcpy"}
    best = min(levels, key=levels.get)
    level_text = ", ".join(f"{k[6:]} {v:.2f}" for k, v in sorted(levels.items()))
    if peers:
        peer = min(peers, key=peers.get)
        peer_text, ratio = f"{peer} {peers[peer]:.2f}", f"{levels[best] / peers[peer]:.2f}"
    else:
        peer_text, ratio = "-", "-"
    print(f"| {pair} | {size} | {level_text} | {best[6:]} | {peer_text} | {ratio} | {levels[best] / t['memcpy']:.2f} |")
