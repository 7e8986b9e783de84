#!/usr/bin/env bash
# Every frame, start-up and memory figure in one run, beside the floor program
# (bench/native/Floor.cpp) where there is one to compare with:
#  1. frames.sh: each battle's first frame against the floor's, battles of every area fought
#     to their end (slowest frame against the median), the screens' 99th percentiles;
#  2. the text cache: 10, 50 and 200 texts with a new string every frame (99th percentile
#     frame, the cache's peak, the growth of the process's memory);
#  3. startup.sh: a headless start-up, the shared objects it loads and its peak memory;
#  4. memory.sh: the peak memory of a long window session with its sound, against the floor.
# Usage: bench/figures.sh [build dir, configured with -DMIKIRI_BENCH=ON -DCMAKE_BUILD_TYPE=Release]
#        [first-frame runs, default 11] [battles of the long session, default 40]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${2:-11}
battles=${3:-40}
[ -x "$build/bench/mikiri_bench" ] ||
  { echo "figures.sh: build $build first (cmake -DMIKIRI_BENCH=ON)" >&2; exit 1; }

echo "#### frames (bench/frames.sh $build $runs)"
bench/frames.sh "$build" "$runs"
echo
echo "#### texts that change every frame (mikiri_bench --benchmark_filter=TextChurn)"
"$build/bench/mikiri_bench" --benchmark_filter=TextChurn 2>/dev/null
echo
echo "#### headless start-up (bench/startup.sh $build/mikiri 50)"
bench/startup.sh "$build/mikiri" 50
echo
echo "#### memory of a long window session (bench/memory.sh $build $battles)"
bench/memory.sh "$build" "$battles"
