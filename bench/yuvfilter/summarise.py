#!/usr/bin/env python3
"""Turns a JSON run of bench_yuvfilter_convert into the Markdown table of README.md: per pair and
size the best level's time, the fastest peer's, and the ratios to that peer and to memcpy."""
import collections
import json
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
assert all(r["time_unit"] == "ns" for r in runs)
times = collections.defaultdict(dict)  # (pair, size) -> {who: ms}
for run in runs:
    pair, size, who = run["name"].split("/")
    times[(pair, size)][who] = run["cpu_time"] / 1e6  # CPU time: the machine is shared

print("| pair | size | levels (ms) | best | fastest peer (ms) | best / peer | best / memcpy |")
print("|---|---|---|---|---|---|---|")
for (pair, size), t in times.items():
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
