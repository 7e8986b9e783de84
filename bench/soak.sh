#!/usr/bin/env bash
# The soak: thousands of battles back to back in one headless process (random stages,
# difficulties, tower floors and loadouts, the scripted player), a replay written for each
# battle that breaks an invariant, and a line of speed and memory every 500 battles.
# Builds the Release benchmarks first (build/bench). Every argument goes to mikiri_soak:
#   bench/soak.sh [--battles 10000] [--seed 1] [--every 500] [--out soak-replays] [--verify K]
# A broken battle plays again with `mikiri --replay soak-replays/battle-NNNNN.replay`.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIKIRI_BENCH=ON >/dev/null
cmake --build build/bench -j "${JOBS:-6}" --target mikiri_soak mikiri >/dev/null
exec build/bench/bench/mikiri_soak "$@"
