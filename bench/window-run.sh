# Sourced by the scripts that measure the game in its window beside the floor program
# (native.sh, frames.sh, memory.sh), after they set `build`: checks that the floor and the
# game's runner are built (and any program named in `more`), sets `floor`, `game` and the
# floor's `font`, and runs the calling script again under a virtual X display with the same
# arguments, once.
floor="$build/bench/mikiri_floor"
game="$build/bench/mikiri_native_run"
for b in "$floor" "$game" ${more:-}; do
  [ -x "$b" ] || { echo "$(basename "$0"): build $b first (cmake -DMIKIRI_BENCH=ON)" >&2; exit 1; }
done
font=$(fc-match -f '%{file}' 'IPAGothic:lang=ja')

if [ -z "${MIKIRI_IN_XVFB:-}" ]; then
  MIKIRI_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
