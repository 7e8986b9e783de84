#!/usr/bin/env bash
# Start-up of `mikiri --headless` to the end of the title scene's set-up (the program prints
# its save summary right after and exits), and its peak memory.
# Usage: bench/startup.sh [path/to/mikiri] [runs]
set -euo pipefail
bin=${1:-build/bench/mikiri}
runs=${2:-50}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" --headless --data-dir "$dir" --seed 1 >/dev/null 2>&1  # first run writes the saves

start=$(date +%s%N)
for _ in $(seq "$runs"); do "$bin" --headless --data-dir "$dir" --seed 1 >/dev/null 2>&1; done
end=$(date +%s%N)
echo "start-up to title set-up done: $(( (end - start) / runs / 1000 )) us per run (mean of $runs)"

if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$bin" --headless --data-dir "$dir" --seed 1 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); printf "peak memory: %d KiB\n", $2}'
else
  echo "peak memory: install the 'time' package for /usr/bin/time"
fi
