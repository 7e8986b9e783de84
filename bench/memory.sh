#!/usr/bin/env bash
# Peak memory of a long window session beside the floor, under a virtual X display:
#  - the floor: bench/native/Floor.cpp (SDL2 + SDL2_ttf showing one line), 120 frames;
#  - the game: `mikiri_native_run --battles N`, N battles back to back through every area
#    (the scripted player, the end panel's exits, the map), with its sound: SDL's dummy
#    audio driver stands in for a sound card, so the mixer opens and every clip played is
#    really made;
#  - the game again with --mute (no sound device), to show what the sound adds.
# Both on the pure-CPU software renderer. Each round runs the three one after another; the
# peak is the process's largest resident set (/usr/bin/time -v), the figure the median of
# the rounds. The goal: the game with sound under 3x the floor.
# Usage: bench/memory.sh [build dir, configured with -DMIKIRI_BENCH=ON] [battles] [rounds]
set -euo pipefail
build=${1:-build/bench}
battles=${2:-40}
rounds=${3:-1}
[ -x /usr/bin/time ] || { echo "memory.sh: install the 'time' package for /usr/bin/time" >&2; exit 1; }
# shellcheck source=bench/window-run.sh
. "$(dirname "$0")/window-run.sh"

log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Peak resident KiB of one run; the run's standard output goes to $log.
peak_kib() {
  /usr/bin/time -v "$@" 2>&1 >"$log" | awk -F: '/Maximum resident set size/ {gsub(/ /,"",$2); print $2}'
}

game_peak_kib() {
  local kib
  kib=$(peak_kib "$@")
  grep -q "^battles=$battles " "$log" || {
    echo "memory.sh: the run did not play its $battles battles: $*" >&2
    tail -3 "$log" >&2
    exit 1
  }
  echo "$kib"
}

mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

floors=() sounds=() mutes=()
printf '%-6s %10s %16s %14s %8s\n' round "floor MiB" "game+sound MiB" "game mute MiB" ratio
for r in $(seq "$rounds"); do
  f=$(peak_kib "$floor" "$font" --software --frames 120)
  s=$(SDL_AUDIODRIVER=dummy game_peak_kib "$game" --software --battles "$battles")
  tail -2 "$log" | head -1 >&2
  m=$(game_peak_kib "$game" --software --mute --battles "$battles")
  floors+=("$f") sounds+=("$s") mutes+=("$m")
  printf '%-6s %10s %16s %14s %7.2fx\n' "$r" "$(mib "$f")" "$(mib "$s")" "$(mib "$m")" \
    "$(awk -v a="$s" -v b="$f" 'BEGIN {print a / b}')"
done
f=$(printf '%s\n' "${floors[@]}" | median)
s=$(printf '%s\n' "${sounds[@]}" | median)
m=$(printf '%s\n' "${mutes[@]}" | median)
ratio=$(awk -v a="$s" -v b="$f" 'BEGIN {printf "%.2f", a / b}')
echo
echo "over $battles battles (median of $rounds): floor $(mib "$f") MiB, game with sound $(mib "$s") MiB" \
  "(${ratio}x the floor; goal under 3x, $(mib $((f * 3))) MiB), muted $(mib "$m") MiB"
