#!/usr/bin/env bash
# Start-up of `mikiri --headless` to the end of the title scene's set-up (the program prints
# its save summary right after and exits), to the title's start button shown, the shared
# objects it loads, and its peak memory.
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

# To the title's start button shown: it shows 1.9 s (115 steps) after the title's set-up; headless
# the steps run as fast as they can. Beside it, the floor of starting any process at all.
to_start_button() {
  printf '{"cmd":"steps","n":115}\n{"cmd":"state"}\n{"cmd":"quit"}\n' |
    "$bin" --headless --automation --data-dir "$dir" --seed 1 2>/dev/null | grep '"StartButton":true' >/dev/null
}
to_start_button || { echo "startup.sh: the start button did not show by step 115" >&2; exit 1; }
start=$(date +%s%N)
for _ in $(seq "$runs"); do to_start_button; done
end=$(date +%s%N)
echo "start-up to the title's start button shown (headless): $(( (end - start) / runs / 1000 )) us per run"
start=$(date +%s%N)
for _ in $(seq "$runs"); do /bin/true; done
end=$(date +%s%N)
echo "floor, a process that does nothing (/bin/true): $(( (end - start) / runs / 1000 )) us per run"

# What the dynamic loader brings in for a headless run (the program and every library).
echo "shared objects initialised headless: $(LD_DEBUG=libs "$bin" --headless --data-dir "$dir" --seed 1 2>&1 >/dev/null | grep -c 'calling init:')"

if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$bin" --headless --data-dir "$dir" --seed 1 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); printf "peak memory: %d KiB\n", $2}'
else
  echo "peak memory: install the 'time' package for /usr/bin/time"
fi
