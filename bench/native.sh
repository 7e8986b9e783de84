#!/usr/bin/env bash
# Native figures, under a virtual X display (xvfb-run):
#  - start-up to the first frame presented, and peak memory, of the game's window (the title
#    scene, and the map as the game opens now) beside the floor: bench/native/Floor.cpp, SDL2 + SDL2_ttf drawing the same line
#    in the same font; both with the pure-CPU software renderer (SDL_HINT_FRAMEBUFFER_ACCELERATION
#    "0") and with SDL's default renderer;
#  - frame time over 600 frames of a Grassland boss battle (stage 15, difficulty 1), of the map and of
#    the busier synthetic stress scene (bench/native/StressScene.cpp): median and 99th percentile,
#    as a share of the 16.7 ms budget;
#  - each area's boss battle (stages 15 to 65, difficulty 4, straight at the boss, a seasoned
#    player who stands its attacks) on the software renderer: first frame, and frame time
#    over 1200 frames. A frame is the work between two presents: events,
#    steps, drawing and the present itself, not the wait for the next frame.
# Start-up is timed from just before the program is started to the moment its first frame
# was presented (the program prints that moment); the figure is the median of the runs.
# Usage: bench/native.sh [build dir, configured with -DMIKIRI_BENCH=ON] [runs]
set -euo pipefail
build=${1:-build/bench}
runs=${2:-15}
# shellcheck source=bench/window-run.sh
. "$(dirname "$0")/window-run.sh"

# Microseconds from start to the moment the program prints "<what> unix-ns=...", one run.
stamp_us() {
  local what=$1 start end
  shift
  start=$(date +%s%N)
  end=$("$@" 2>&1 >/dev/null | sed -n "s/.*$what unix-ns=\\([0-9]*\\).*/\\1/p")
  [ -n "$end" ] || { echo "native.sh: no $what from $*" >&2; exit 1; }
  echo $(((end - start) / 1000))
}
first_frame_ms() { stamp_us first-frame "$@"; }

median_ms() {  # microsecond figures on standard input
  sort -n | awk '{a[NR]=$1} END {m=a[int((NR+1)/2)]; printf "%.1f", m/1000}'
}

peak_kib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /,"",$2); print $2}'
}

printf '%-10s %-8s %16s %14s\n' renderer program "first frame ms" "peak MiB"
for mode in software default; do
  flag=""
  [ "$mode" = software ] && flag="--software"
  for prog in floor mikiri map; do
    if [ "$prog" = floor ]; then cmd=("$floor" "$font" $flag --frames 1)
    elif [ "$prog" = map ]; then cmd=("$game" $flag --mute --timing --map --frames 1)
    else cmd=("$game" $flag --mute --timing --frames 1); fi
    "${cmd[@]}" >/dev/null 2>&1 || true  # warm the file cache
    ms=$(for _ in $(seq "$runs"); do first_frame_ms "${cmd[@]}"; done | median_ms)
    # Memory over a short run of 120 frames, past the start-up.
    if [ "$prog" = floor ]; then mem=("$floor" "$font" $flag --frames 120)
    elif [ "$prog" = map ]; then mem=("$game" $flag --mute --map --frames 120)
    else mem=("$game" $flag --mute --frames 120); fi
    kib=$(peak_kib "${mem[@]}")
    printf '%-10s %-8s %16s %14s\n' "$mode" "$prog" "$ms" "$(awk -v k="$kib" 'BEGIN{printf "%.1f", k/1024}')"
  done
done

echo
echo "start-up to the title's start button shown (the title shows it 1.9 s after its set-up),"
echo "beside the floor's first frame:"
for mode in software default; do
  flag=""
  [ "$mode" = software ] && flag="--software"
  floor_ms=$(for _ in $(seq "$runs"); do first_frame_ms "$floor" "$font" $flag --frames 1; done | median_ms)
  # shellcheck disable=SC2086
  start_ms=$(for _ in $(seq 5); do stamp_us shown "$game" $flag --mute --until-shown StartButton; done | median_ms)
  printf '  %-9s floor first frame %8s ms   mikiri start button %8s ms\n' "$mode" "$floor_ms" "$start_ms"
done

echo
echo "frame time over 600 frames, the floor (clear, one text, present):"
for mode in software default; do
  flag=""
  [ "$mode" = software ] && flag="--software"
  line=$("$floor" "$font" $flag --timing --frames 601 2>&1 | grep '^frame-time' || true)
  echo "  $mode: ${line#frame-time }"
done
for scene in "--battle 15" "--map" "--stress"; do
  echo
  echo "frame time over 600 frames, ${scene#--}:"
  for mode in software default; do
    flag=""
    [ "$mode" = software ] && flag="--software"
    # shellcheck disable=SC2086
    line=$("$game" $flag --mute $scene --timing --frames 601 2>&1 | grep '^frame-time' || true)
    echo "  $mode: ${line#frame-time }"
  done
done

echo
echo "area bosses, software renderer (difficulty 4, straight at the boss, 1200 frames):"
printf '%-6s %16s %10s %10s %10s\n' stage "first frame ms" "median ms" "p99 ms" "max ms"
for stage in 15 25 35 45 55 65; do
  cmd=("$game" --software --mute --battle "$stage" --difficulty 4 --boss)
  "${cmd[@]}" --frames 1 >/dev/null 2>&1 || true  # warm the file cache
  ms=$(for _ in $(seq "$runs"); do first_frame_ms "${cmd[@]}" --timing --frames 1; done | median_ms)
  line=$("${cmd[@]}" --timing --frames 1201 2>&1 | grep '^frame-time' || true)
  field() { echo "$line" | sed -n "s/.* $1=\([0-9.]*\).*/\1/p"; }
  printf '%-6s %16s %10s %10s %10s\n' "$stage" "$ms" "$(field median-ms)" "$(field p99-ms)" "$(field max-ms)"
done
