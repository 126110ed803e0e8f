#!/usr/bin/env bash
# A short fuzz run of the project file reader and the base64 decoder (clang-14, libFuzzer, ASan,
# UBSan). Usage: scripts/fuzz.sh [seconds per target, default 60]
# Findings land in build/fuzz/findings/; the seed corpus in fuzz/app/corpus/ is never changed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(project_reader base64)

cmake --preset fuzz
cmake --build --preset fuzz -j2 --target "${targets[@]/#/fuzz_}"

mkdir -p build/fuzz/findings
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  echo "== fuzz_$target for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 build/fuzz/bin/fuzz_$target "$work" fuzz/app/corpus/$target \
    -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix=build/fuzz/findings/$target- -print_final_stats=1
done
echo "fuzz run finished without findings"
