#!/usr/bin/env bash
# Usage: bench/frames.sh [build dir, configured with -DMIKIRI_BENCH=ON] [runs, default 11]
#
# Frame figures of the game beside the floor program (bench/native/Floor.cpp: SDL2 and
# SDL2_ttf drawing one line), in one run, on the pure-CPU renderer in a 1280×720 window
# under a virtual X display (xvfb-run), each with a goal:
#  (a) each battle's first frame: from just before the program starts to its first frame
#      presented (mikiri_native_run --battle), the median of `runs` runs, beside the floor's,
#      the runs taken in rounds (the floor, then every battle, round after round) so that
#      the machine's moods fall on all alike. Goal: at most 1.5× the floor's.
#  (b) battles of every area, the first and the boss stage of each, a tower floor, the
#      tutorial and a fall (a new player on a hard stage), fought by the reacting player
#      (the balance report's, through the real controls) at a level that clears them, from
#      the first frame to the first with the clear or game-over panel: median, 99th
#      percentile and slowest frame after the first, from the game's own --frame-stats.
#      Goal: the slowest frame at most 3× the median.
#  (c) the screens: title, map, a gacha draw from the map (the menu, the show, the result),
#      the tutorial's talks (read a line a second), the clear and the game-over panels
#      (those of (b), 3 s after each clear, 10 s after the fall) and the synthetic stress
#      scene: 99th percentile. Goal: 4 ms.
# A frame is the work between two presents: events, steps, drawing and the present itself.
# mikiri_native_run plays one step a frame (--step-per-frame), the same steps every run.
# The screens are paced to 60 frames a second, as a player sees them. The battles' frames
# follow each other unpaced (--unpaced), so that a minute of play takes seconds: each frame
# does a displayed frame's work, but with the processor and its caches kept warm, so the
# figures come out lower than paced (stage 11: median 1.5 against 2.2 ms, slowest 14 against
# 20 ms) while the ratio of the slowest to the median stays near (9.4× against 8.9×). The
# gacha draw is a replay recorded headless and played by the game itself (mikiri --replay
# --frame-stats). The whole run takes about five minutes.
set -euo pipefail
build=${1:-build/bench}
runs=${2:-11}
mikiri="$build/mikiri"
more=$mikiri
# shellcheck source=bench/window-run.sh
. "$(dirname "$0")/window-run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Microseconds from start to the moment the program prints "first-frame unix-ns=...".
first_frame_us() {
  local start end
  start=$(date +%s%N)
  end=$("$@" 2>&1 >/dev/null | sed -n 's/.*first-frame unix-ns=\([0-9]*\).*/\1/p')
  [ -n "$end" ] || { echo "frames.sh: no first frame from $*" >&2; exit 1; }
  echo $(((end - start) / 1000))
}

median_ms() { # microsecond figures on standard input
  sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

# The experience that makes the player's shown level L.
exp_for() { awk -v l="$1" 'BEGIN {e = 1.25 ^ (l + 9); printf "%d", e == int(e) ? e : int(e) + 1}'; }

# Whole frames (total_ms, then the frame's number) of a --frame-stats file, frames FROM to TO.
frames_of() {
  awk -F, -v a="$2" -v b="$3" 'NR > 1 && $1 >= a && $1 <= b {print $6, $1}' "$1"
}

# Of "ms frame" lines on standard input: count, median, p99, max, the frame of the max.
summary() {
  sort -g -k1,1 | awk '{v[NR] = $1; f[NR] = $2}
    END {
      n = NR
      if (n == 0) { print 0, 0, 0, 0, 0; exit }
      k = int(n * 99 / 100) + 1; if (k > n) k = n
      printf "%d %.2f %.2f %.2f %d\n", n, v[int(n / 2) + 1], v[k], v[n], f[n]
    }'
}

# The battles: a name, then mikiri_native_run's choice of battle, then the shown level the
# reacting player fights it at (about ten above the level the balance report's campaign has
# reached there, so that it clears them in a minute or two; 0: a new player).
battles=(
  "1-1|--battle 11|14" "1-5 boss|--battle 15|20"
  "2-1|--battle 21|21" "2-5 boss|--battle 25|26"
  "3-1|--battle 31|28" "3-5 boss|--battle 35|33"
  "4-1|--battle 41|34" "4-5 boss|--battle 45|38"
  "5-1|--battle 51|39" "5-5 boss|--battle 55|43"
  "6-1|--battle 61|45" "6-5 boss|--battle 65|53"
  "tower 5F|--battle -1 --floor 5|37" "tutorial|--battle 9|0"
  "5-1 d4 fall|--battle 51 --difficulty 4|0"
)
run=(--software --mute)

echo "== (a) first frame, start to first frame presented, median of $runs runs (goal: ≤ 1.5× the floor's)"
# Warm the file cache.
"$floor" "$font" --software --frames 1 >/dev/null 2>&1 || true
for b in "${battles[@]}"; do
  IFS='|' read -r _ choice _ <<<"$b"
  # shellcheck disable=SC2086
  "$game" "${run[@]}" $choice --frames 1 >/dev/null 2>&1 || true
done
for _ in $(seq "$runs"); do
  first_frame_us "$floor" "$font" --software --frames 1 >>"$work/first-floor"
  i=0
  for b in "${battles[@]}"; do
    IFS='|' read -r _ choice _ <<<"$b"
    # shellcheck disable=SC2086
    first_frame_us "$game" "${run[@]}" $choice --timing --frames 1 >>"$work/first-$i"
    i=$((i + 1))
  done
done
floor_ms=$(median_ms <"$work/first-floor")
printf '%-13s %14s %10s %8s  %s\n' battle "first frame ms" "floor ms" ratio result
i=0
for b in "${battles[@]}"; do
  IFS='|' read -r name _ _ <<<"$b"
  ms=$(median_ms <"$work/first-$i")
  awk -v n="$name" -v m="$ms" -v f="$floor_ms" 'BEGIN {
    r = m / f; printf "%-13s %14.1f %10.1f %7.2fx  %s\n", n, m, f, r, (r <= 1.5) ? "PASS" : "FAIL" }'
  i=$((i + 1))
done

echo
echo "== (b) battles fought to their end, unpaced: frames after the first (goal: max ≤ 3× median)"
printf '%-13s %-9s %7s %9s %8s %8s %9s %8s  %s\n' battle outcome frames "median ms" "p99 ms" \
  "max ms" "max at" max/med result
: >"$work/clear-panel"
: >"$work/over-panel"
i=0
for b in "${battles[@]}"; do
  IFS='|' read -r name choice level <<<"$b"
  exp=()
  [ "$level" -gt 0 ] && exp=(--exp "$(exp_for "$level")")
  csv="$work/battle-$i.csv"
  panel=180  # 3 s of a clear panel; the fall's, the only game-over panel, 10 s
  [ "$level" -eq 0 ] && [ "$name" != tutorial ] && panel=600
  # shellcheck disable=SC2086
  "$game" "${run[@]}" $choice "${exp[@]}" --step-per-frame --bot --unpaced \
    --panel-frames "$panel" --frames 60000 --frame-stats "$csv" 2>"$work/battle-$i.err" \
    >/dev/null || true
  end=$(sed -n 's/^battle-end frame=\([0-9]*\).*/\1/p' "$work/battle-$i.err")
  outcome=$(sed -n 's/^battle-end .*outcome=\(.*\)/\1/p' "$work/battle-$i.err")
  if [ -z "$end" ]; then
    outcome="no end"
    end=1000000
  fi
  read -r n med p99 max at < <(frames_of "$csv" 2 "$end" | summary)
  awk -v b="$name" -v o="$outcome" -v n="$n" -v m="$med" -v p="$p99" -v x="$max" -v at="$at" \
    'BEGIN { r = m > 0 ? x / m : 0
      printf "%-13s %-9s %7d %9.2f %8.2f %8.2f %9d %7.1fx  %s\n", b, o, n, m, p, x, at, r,
        (r <= 3 && o != "no end") ? "PASS" : "FAIL" }'
  case $outcome in
    clear) frames_of "$csv" $((end + 1)) 1000000 >>"$work/clear-panel" ;;
    game-over) frames_of "$csv" $((end + 1)) 1000000 >>"$work/over-panel" ;;
  esac
  i=$((i + 1))
done

echo
echo "== (c) screens, paced, frames after the first (goal: p99 ≤ 4 ms)"
screen() { # NAME FRAMES, then mikiri_native_run's arguments: FRAMES, paced, the first left out
  "$game" "${run[@]}" "${@:3}" --step-per-frame --frames "$2" --frame-stats "$work/screen.csv" \
    >/dev/null 2>&1 || true
  frames_of "$work/screen.csv" 2 1000000 >"$work/screen-$1"
}
screen title 601
screen map 601 --map
# The tutorial read a line a second (its talks, the master's training attack, its end).
screen talk 3000 --battle 9 --bot --read-steps 60 --panel-frames 0
screen stress 601 --stress
# The gacha: a normal draw from the map of a new game, recorded headless, played in the window.
printf '%s\n' \
  "{\"cmd\":\"record\",\"file\":\"$work/gacha.replay\",\"scene\":\"Map\",\"seed\":3}" \
  '{"cmd":"steps","n":30}' '{"cmd":"tap","name":"GachaMenuButton"}' \
  '{"cmd":"steps","n":60}' '{"cmd":"tap","name":"NormalGachaButton"}' \
  '{"cmd":"steps","n":20}' '{"cmd":"tap","name":"GachaYesButton"}' \
  '{"cmd":"steps","n":420}' '{"cmd":"record","stop":true}' '{"cmd":"quit"}' |
  "$mikiri" --headless --automation --data-dir "$work/gacha-data" 2>/dev/null >"$work/gacha.out"
if grep -q '"ok":false' "$work/gacha.out"; then
  echo "frames.sh: the gacha draw was not recorded: $(grep '"ok":false' "$work/gacha.out")" >&2
  exit 1
fi
"$mikiri" --replay "$work/gacha.replay" --software --mute --quit-at-end \
  --frame-stats "$work/gacha.csv" >/dev/null 2>&1 || true
frames_of "$work/gacha.csv" 2 1000000 >"$work/screen-gacha"
floor_line=$("$floor" "$font" --software --timing --frames 601 2>&1 | grep '^frame-time' || true)

printf '%-26s %7s %9s %8s %8s  %s\n' screen frames "median ms" "p99 ms" "max ms" result
for s in "title|screen-title" "map|screen-map" "gacha draw (replay)|screen-gacha" \
  "tutorial talks|screen-talk" "clear panel|clear-panel" "game-over panel|over-panel" \
  "stress scene|screen-stress"; do
  IFS='|' read -r name file <<<"$s"
  read -r n med p99 max _ < <(summary <"$work/$file")
  awk -v s="$name" -v n="$n" -v m="$med" -v p="$p99" -v x="$max" 'BEGIN {
    printf "%-26s %7d %9.2f %8.2f %8.2f  %s\n", s, n, m, p, x, (n > 0 && p <= 4) ? "PASS" : "FAIL" }'
done
# The floor's own frame (clear, one text, present), paced at 60 a second, for scale.
echo "$floor_line" | awk '{
  for (i = 1; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
  printf "%-26s %7d %9.2f %8.2f %8.2f  (the floor, for scale)\n", "floor", f["frames"],
    f["median-ms"], f["p99-ms"], f["max-ms"] }'
