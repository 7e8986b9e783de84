#!/usr/bin/env bash
# Builds the browser build's libraries into a prefix, from Debian's own source packages:
# SDL2, freetype, SDL2_ttf, SDL2_image (SVG through nanosvg, PNG through stb) and SDL2_mixer
# (WAVE only), all static, each with its own CMake under emcmake. The headers of fmt (used
# header-only), nlohmann-json and CLI11 are copied from the installed Debian packages.
#
#   web/deps/build.sh WORKDIR PREFIX JOBS
#
# The versions are those of the installed -dev packages (scripts/web keys its cache on them),
# so the browser and the native game use the same library versions. scripts/web runs this
# under a lock; a failure leaves PREFIX absent or incomplete, never marked done.
set -euo pipefail

work=$1
prefix=$2
jobs=$3
here=$(cd "$(dirname "$0")" && pwd)

# The source packages, by the -dev package whose version they must match.
sources=(libsdl2-dev libfreetype-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev)

mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.d" \
  "$work/src" "$prefix"

# deb-src twins of the machine's own package sources, in a private apt state: the system's
# configuration is left as it is.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$work/apt/sources.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] || continue
  sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >"$work/apt/sources.d/$(basename "$f")"
done
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/apt/sources.d"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
  -o "APT::Sandbox::User=$(id -un)")

wanted=()
for dev in "${sources[@]}"; do
  wanted+=("$(dpkg-query -W -f='${source:Package}=${source:Version}' "$dev")")
done
echo "web deps: fetching ${wanted[*]}"
# Anything the archive does not answer for shows in apt-get source's own error below.
apt-get "${apt_opts[@]}" update -qq || echo "web deps: apt-get update reported errors (above)"
(cd "$work/src" && apt-get "${apt_opts[@]}" source -qq "${wanted[@]}" >/dev/null)

src_of() {  # the unpacked source tree of a source package
  local d
  d=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -1)
  [ -n "$d" ] || { echo "web deps: no unpacked source of $1" >&2; exit 1; }
  echo "$d"
}

emscripten_version=$(emcc -dumpversion)
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG")
build() {  # name source-dir cmake-arguments...
  local name=$1 dir=$2
  shift 2
  echo "web deps: $name"
  emcmake cmake -S "$dir" -B "$work/build/$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log"; exit 1; }
  cmake --build "$work/build/$name" -j "$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log"; exit 1; }
  cmake --install "$work/build/$name" >>"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log"; exit 1; }
}

sdl_dir=$(src_of libsdl2)
sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev | sed -E 's/[+~-].*//')
checks="$here/sdl2-$sdl_version-emscripten-$emscripten_version.cmake"
sdl_checks=()
if [ -f "$checks" ]; then
  sdl_checks=(-C "$checks")
else
  echo "web deps: no feature-check cache for SDL2 $sdl_version under emscripten" \
    "$emscripten_version: its configure takes minutes"
fi
build sdl2 "$sdl_dir" "${sdl_checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

# The sysroot carries a stub SDL2 config for emscripten's own ports; point at ours.
sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")

build freetype "$(src_of freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BROTLI=ON

build sdl2_ttf "$(src_of libsdl2-ttf)" "${sdl[@]}" -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DFreetype_DIR="$prefix/lib/cmake/freetype" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"

build sdl2_image "$(src_of libsdl2-image)" "${sdl[@]}" -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

build sdl2_mixer "$(src_of libsdl2-mixer)" "${sdl[@]}" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF

# Header-only in the browser build.
for d in fmt nlohmann CLI; do
  rm -rf "${prefix:?}/include/$d"
  cp -r "/usr/include/$d" "$prefix/include/$d"
done
