#!/usr/bin/env bash
# The app in the browser (WebAssembly): installs what the build needs (as root; otherwise it prints the
# apt-get command), builds the libraries from Debian's sources with Emscripten once (kept under
# ~/.cache/callsim-web/<key>, the key a hash of scripts/web/libs.sh, the source versions and the compiler),
# builds the app into build-web/site/, and serves it on 127.0.0.1 with the headers it needs. docs/web.md.
#   scripts/web.sh               build, then serve at http://127.0.0.1:8080/ until Ctrl-C (--port N)
#   scripts/web.sh --build       build only
#   scripts/web.sh --test        build, then the browser tests in headless Chromium (scripts/web/test.mjs)
#   scripts/web.sh --decode-bench  the clip's decoding: FFmpeg in wasm against the browser's own decoder
# CALLSIM_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mode=serve
port=8080
while [ $# -gt 0 ]; do
  case $1 in
    --build) mode=build ;;
    --test) mode=test ;;
    --decode-bench) mode=decode-bench ;;
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port=$2
      shift
      ;;
    -h | --help)
      sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "web.sh: unknown option '$1' (--build, --test, --decode-bench, --port N)" >&2
      exit 2
      ;;
  esac
  shift
done

jobs=${CALLSIM_JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/callsim-web
mkdir -p "$cache"
say() { echo "web.sh: $*"; }

# --- What the build needs ---------------------------------------------------------------------------------
bash scripts/install-deps.sh web
# apt-get source needs a deb-src entry: the source twin of every binary entry there is, so it fetches the
# versions the release has.
has_deb_src() { grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; }
if ! has_deb_src; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web.sh: apt has no deb-src entry; add one for your Debian release (then apt-get update)" >&2
    exit 1
  fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >/etc/apt/sources.list.d/callsim-deb-src.sources
  else
    grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >/etc/apt/sources.list.d/callsim-deb-src.list
  fi
  apt-get -o DPkg::Lock::Timeout=600 update -q
fi
# emcc runs its JavaScript tools with the system's node modules (acorn) once it optimises.
export NODE_PATH=/usr/share/nodejs
# Emscripten builds its own system libraries on first use, into its cache: one of ours when its own is not
# writable.
if [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE=$cache/emscripten
  [ -d "$EM_CACHE" ] || cp -a /usr/share/emscripten/cache "$EM_CACHE"
fi

# --- The libraries, from Debian's sources -------------------------------------------------------------------
libs_packages=(libsdl2 zlib libpng1.6 freetype libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3 ffmpeg icu libyuv)
src=$cache/src
mkdir -p "$src"
exec 9>"$cache/.lock"
flock 9  # one fetch and build of the libraries at a time (CI and a developer, say)
# Each package's newest source version that apt can fetch, unpacked once into $src/<package>_<version>/;
# a version whose files the mirror lacks (its index ahead of its pool) is marked and the next one tried.
fetch_source() {
  local p=$1 v dir
  for v in $(apt-cache showsrc "$p" | awk -v p="$p" '$1 == "Package:" {ok = $2 == p} ok && $1 == "Version:" {print $2}' |
    sort -u | sort -r -V); do
    dir=$src/${p}_${v#*:}
    [ -f "$dir/.unpacked" ] && { echo "$dir"; return 0; }
    # Tried again a day later: the mirror may have caught up, or the failure was the network's.
    [ -n "$(find "$dir.unavailable" -mmin -1440 2>/dev/null)" ] && continue
    rm -rf "$dir" && mkdir -p "$dir"
    if (cd "$dir" && apt-get source -qq "$p=$v" >"$dir.log" 2>&1); then
      touch "$dir/.unpacked"
      echo "$dir"
      return 0
    fi
    echo "web.sh: $p $v cannot be fetched; trying an older version" >&2
    rm -rf "$dir"
    mv "$dir.log" "$dir.unavailable"
  done
  echo "web.sh: apt-get source fetches no version of '$p' (is there a deb-src entry?)" >&2
  return 1
}
# The build reads one tree per package, named after it, from a folder of links to the versions chosen.
trees=$cache/trees.$$
rm -rf "$trees" && mkdir -p "$trees"
trap 'rm -rf "$trees"' EXIT
versions=()
for p in "${libs_packages[@]}"; do
  dir=$(fetch_source "$p")
  versions+=("$(basename "$dir")")
  top=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$top" ] || { echo "web.sh: $dir holds no source tree" >&2; exit 1; }
  ln -s "$top" "$trees/$p"
done
key=$({
  cat scripts/web/libs.sh
  printf '%s\n' "${versions[@]}"
  emcc --version | head -n 1
  dpkg-query -W -f='${Version}\n' nlohmann-json3-dev
} | sha256sum | cut -c1-16)
libs=$cache/$key
if [ ! -f "$libs/.done" ]; then
  say "building the libraries into $libs (once; a few minutes)"
  rm -rf "$libs.partial"
  bash scripts/web/libs.sh "$libs.partial" "$trees" "$jobs"
  touch "$libs.partial/.done"
  rm -rf "$libs" && mv "$libs.partial" "$libs"
fi
flock -u 9
rm -rf "$trees"
say "libraries: $libs"

# puppeteer-core drives the installed Chromium; it is kept beside the libraries, per its lock file.
node_modules() {
  node_dir=$cache/node-$(sha256sum scripts/web/package.json scripts/web/package-lock.json | sha256sum | cut -c1-12)
  if [ ! -f "$node_dir/.done" ]; then
    rm -rf "$node_dir" && mkdir -p "$node_dir"
    cp scripts/web/package.json scripts/web/package-lock.json "$node_dir/"
    (cd "$node_dir" && npm ci --no-audit --no-fund --ignore-scripts -q) && touch "$node_dir/.done"
  fi
}
if [ "$mode" = decode-bench ]; then
  node_modules
  exec node bench/web/decode.mjs "$libs" "$node_dir" Resources/Videos/quirra_take1.mp4
fi

# --- The app ------------------------------------------------------------------------------------------------
build=$root/build-web
mkdir -p "$build"
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALLSIM_WEB_LIBS="$libs" \
  -DCALLSIM_WERROR="${CALLSIM_WERROR:-OFF}" >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target callsim
site=$build/site
mkdir -p "$site"
cp "$build"/callsim.{js,wasm,data,worker.js} engine/backend/web/page/{index.html,manifest.webmanifest,icon-192.png,icon-512.png} \
  "$site/"
# The service worker's cache is named after this build, so a new build replaces the offline copy.
build_id=$(cat "$site"/callsim.{js,wasm,data,worker.js} "$site/index.html" | sha256sum | cut -c1-12)
sed "s/@BUILD@/$build_id/" engine/backend/web/page/sw.js >"$site/sw.js"
say "built $site (build $build_id)"

case $mode in
  build) ;;
  serve) exec node scripts/web/serve.mjs "$site" "$port" ;;
  test)
    node_modules
    # The desktop build's figures beside the browser's, when its benchmarks are built (scripts/test.sh
    # builds them into build/; CALLSIM_DESKTOP_BENCH names another folder): its menu frame and its idle chat,
    # in a window under xvfb-run when that is there.
    bench_dir=${CALLSIM_DESKTOP_BENCH:-$root/build/bench}
    desktop=$build/desktop-figures
    rm -rf "$desktop" && mkdir -p "$desktop"
    if [ -x "$bench_dir/bench_menu_frame_drawn" ] && [ -x "$bench_dir/bench_idle_chat" ]; then
      xvfb=()
      command -v xvfb-run >/dev/null && xvfb=(xvfb-run -a)
      for b in bench_menu_frame_drawn bench_idle_chat; do
        "${xvfb[@]}" "$bench_dir/$b" --benchmark_format=json >"$desktop/$b.json" 2>"$desktop/$b.log" ||
          say "the desktop's $b did not run ($desktop/$b.log)"
      done
    else
      say "no desktop benchmarks in $bench_dir (scripts/test.sh builds them): browser figures only"
    fi
    CALLSIM_WEB_NODE=$node_dir CALLSIM_DESKTOP_FIGURES=$desktop node scripts/web/test.mjs "$site" \
      "$root/docs/screenshots/web"
    ;;
esac
