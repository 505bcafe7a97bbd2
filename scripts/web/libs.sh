#!/usr/bin/env bash
# Builds the browser build's libraries with Emscripten, as static libraries with their headers under PREFIX,
# from Debian's unpacked source trees in SRC, one per source package and named after it ("SRC/ffmpeg" the
# tree of ffmpeg 5.1.9); scripts/web.sh fetches them with apt-get source and calls this (the cache key is a
# hash of this file, so any change here rebuilds them all).
#   scripts/web/libs.sh PREFIX SRC JOBS
# Every object is built with -pthread: the app's decoder and download threads need shared memory, and wasm
# links shared memory only when every object was built for it.
# Libraries that do not need each other are built side by side: most of the time goes to configure scripts,
# which run one check at a time, so four chains share the machine (FFmpeg; SDL then its three companions;
# zlib then libpng and FreeType; SQLite, ICU and libyuv). Each make gets JOBS jobs.
set -euo pipefail
prefix=$1
src=$2
jobs=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/callsim-web-libs.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$prefix/include" "$prefix/lib"

export CFLAGS="-O2 -pthread"
export CXXFLAGS="-O2 -pthread"
export LDFLAGS="-pthread"
for p in libsdl2 zlib libpng1.6 freetype libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3 ffmpeg icu libyuv; do
  [ -d "$src/$p" ] || { echo "web libs: no source tree $src/$p" >&2; exit 1; }
done
tree() { echo "$src/$1"; }
step() { echo "web libs: $1 ($(date +%T))"; }
# CMake under Emscripten's toolchain finds only what lies under its root path, so the prefix joins it.
cm() {
  local from=$1 to=$2
  shift 2
  emcmake cmake -S "$from" -B "$to" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$to.log" 2>&1 || { tail -n 40 "$to.log"; return 1; }
  emmake make -C "$to" -j "$jobs" install >>"$to.log" 2>&1 || { tail -n 40 "$to.log"; return 1; }
}
quiet() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 || { tail -n 40 "$log"; return 1; }
}

sdl_cmake=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")

build_zlib() {
  step zlib
  # Its CMake build fails under emcmake; its own configure works.
  cp -r "$(tree zlib)" "$work/zlib"
  (cd "$work/zlib" && quiet ../zlib.log emconfigure ./configure --static --prefix="$prefix" &&
    quiet ../zlib.log emmake make -j "$jobs" libz.a && quiet ../zlib.log emmake make install)
}

build_png() {
  step libpng
  cm "$(tree libpng1.6)" "$work/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_freetype() {
  step freetype
  cm "$(tree freetype)" "$work/freetype" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_sdl() {
  step SDL2
  # Nearly all of its time is configure, which runs one test at a time.
  mkdir -p "$work/sdl"
  (cd "$work/sdl" && quiet ../sdl.log emconfigure "$(tree libsdl2)/configure" --host=wasm32-unknown-emscripten \
    --prefix="$prefix" --disable-shared --enable-static --enable-pthreads --disable-assembly --disable-cpuinfo \
    --disable-joystick --disable-haptic --disable-sensor --disable-hidapi &&
    quiet ../sdl.log emmake make -j "$jobs" && quiet ../sdl.log emmake make install)
}

build_sdl_ttf() {
  step SDL2_ttf
  cm "$(tree libsdl2-ttf)" "$work/ttf" "${sdl_cmake[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}

build_sdl_image() {
  step SDL2_image
  cm "$(tree libsdl2-image)" "$work/image" "${sdl_cmake[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_sdl_mixer() {
  step SDL2_mixer
  # The app hands the mixer decoded samples only (FFmpeg decodes every clip), so no codec library is needed.
  cm "$(tree libsdl2-mixer)" "$work/mixer" "${sdl_cmake[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
}

build_sqlite() {
  step SQLite
  # The amalgamation is made on the host (it needs tclsh), then compiled for the browser.
  mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && CFLAGS= LDFLAGS= quiet ../sqlite.log "$(tree sqlite3)/configure" --disable-tcl &&
    CFLAGS= LDFLAGS= quiet ../sqlite.log make sqlite3.c &&
    quiet ../sqlite.log emcc -O2 -pthread -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
      -c sqlite3.c -o sqlite3.o && quiet ../sqlite.log emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$prefix/include/")
}

build_icu() {
  step ICU
  # The app asks ICU for character properties and case mapping only, which its common library carries in
  # its code: the common library and the empty data library are enough.
  icu=$(tree icu)/source
  mkdir -p "$work/icu"
  (cd "$work/icu" && for f in "$icu"/common/*.cpp "$icu"/stubdata/stubdata.cpp; do
    echo "em++ -O2 -pthread -std=c++17 -DU_COMMON_IMPLEMENTATION -DU_STATIC_IMPLEMENTATION -DU_ATTRIBUTE_DEPRECATED= \
      -DU_CHARSET_IS_UTF8=1 -I$icu/common -c $f -o $(basename "$f" .cpp).o"
  done | xargs -P "$jobs" -I{} sh -c '{}' >../icu.log 2>&1 || { tail -n 40 ../icu.log; exit 1; }
    emar rcs "$prefix/lib/libicuuc.a" ./*.o && mkdir -p "$prefix/include/unicode" &&
    cp "$icu"/common/unicode/*.h "$prefix/include/unicode/")
}

build_yuv() {
  step libyuv
  # Only the library: its install step also wants its command-line tools.
  yuv=$(tree libyuv)
  emcmake cmake -S "$yuv" -B "$work/yuv" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release >"$work/yuv.log" 2>&1 &&
    emmake make -C "$work/yuv" -j "$jobs" yuv >>"$work/yuv.log" 2>&1 || { tail -n 40 "$work/yuv.log"; exit 1; }
  cp "$work/yuv/libyuv.a" "$prefix/lib/" && cp -r "$yuv/include/libyuv" "$yuv/include/libyuv.h" "$prefix/include/"
}

build_ffmpeg() {
  step FFmpeg
  # Only what the app's clips need: H.264 in MP4 for the videos, WAV, Ogg Vorbis, MP3 and AAC for sounds and
  # the videos' audio tracks, and swscale for pictures libyuv does not convert.
  mkdir -p "$work/ffmpeg"
  (cd "$work/ffmpeg" && quiet ../ffmpeg.log "$(tree ffmpeg)/configure" --prefix="$prefix" --cc=emcc --cxx=em++ \
    --ar=emar --ranlib=emranlib --nm=emnm --target-os=none --arch=x86_32 --enable-cross-compile \
    --disable-x86asm --disable-inline-asm --disable-asm --disable-stripping --disable-programs --disable-doc \
    --disable-debug --disable-runtime-cpudetect --disable-autodetect --disable-pthreads --disable-w32threads \
    --disable-os2threads --disable-network --disable-everything --disable-avdevice --disable-avfilter \
    --disable-postproc --enable-swscale --enable-swresample \
    --enable-decoder=h264,aac,mp3,vorbis,opus,pcm_s16le,pcm_u8,pcm_f32le --enable-parser=h264,aac,mpegaudio,vorbis,opus \
    --enable-demuxer=mov,ogg,wav,mp3,aac --enable-protocol=file \
    --extra-cflags="-O2 -pthread" --extra-ldflags="-pthread" &&
    quiet ../ffmpeg.log emmake make -j "$jobs" && quiet ../ffmpeg.log emmake make install)
}

# The chains run in the background; each step's function fails with its command. A failed chain fails the
# build once all have ended, so no log is cut off.
run_all() {
  local pids=() pid failed=0
  for f; do
    "$f" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
  return $failed
}
in_turn() {
  for f; do
    "$f" || return 1
  done
}
zlib_chain() {
  if build_zlib && run_all build_png build_freetype; then
    touch "$work/zlib-chain.done"
  else
    touch "$work/zlib-chain.failed"
    echo "web libs: zlib, libpng or FreeType failed" >&2
    return 1
  fi
}
sdl_chain() {
  build_sdl || return 1
  # Its companions also need zlib, libpng and FreeType.
  until [ -f "$work/zlib-chain.done" ]; do
    [ -f "$work/zlib-chain.failed" ] && return 1
    sleep 2
  done
  run_all build_sdl_ttf build_sdl_image build_sdl_mixer
}
others_chain() { in_turn build_sqlite build_icu build_yuv; }
run_all build_ffmpeg zlib_chain sdl_chain others_chain || { echo "web libs: failed (logs above)" >&2; exit 1; }

step "nlohmann json"
# Header only: the host's Debian headers serve as they are.
cp -r /usr/include/nlohmann "$prefix/include/"
step done
