#!/usr/bin/env bash
# A short fuzz run of every fuzz target (clang-14, libFuzzer, ASan, UBSan): the project file
# reader, the base64 decoder, the measuring journal, camera frames, the ring-width file readers,
# the frame filters, the colour-space kernels and the HID report descriptor reader.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Findings land in build/fuzz/findings/; the seed corpora in fuzz/*/corpus/ are never changed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
# target name, then the longest input worth trying
declare -A max_len=([project_reader]=65536 [base64]=65536 [journal]=65536 [camera_frames]=65536
                   [tucson_reader]=16384 [heidelberg_reader]=16384 [framefilters]=65536
                   [yuvfilter_convert]=4096 [hid_report_descriptor]=4096)
targets=("$@")
((${#targets[@]})) || targets=(project_reader base64 journal camera_frames tucson_reader heidelberg_reader
                             framefilters yuvfilter_convert hid_report_descriptor)

cmake --preset fuzz
cmake --build --preset fuzz -j2 --target "${targets[@]/#/fuzz_}"

mkdir -p build/fuzz/findings
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  echo "== fuzz_$target for ${seconds}s"
  seeds=()
  [ -d fuzz/app/corpus/$target ] && seeds=(fuzz/app/corpus/$target)
  [ -d fuzz/platform/corpus/$target ] && seeds=(fuzz/platform/corpus/$target)
  ASAN_OPTIONS=detect_leaks=1 build/fuzz/bin/fuzz_$target "$work" "${seeds[@]}" \
    -max_total_time="$seconds" -max_len="${max_len[$target]:-65536}" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix=build/fuzz/findings/$target- -print_final_stats=1
done
echo "fuzz run finished without findings"
