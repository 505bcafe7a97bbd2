#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo), runs every one of them and prints each figure against its target,
# side by side in one summary. BUILD_DIR defaults to the repo's own build/ when that is a configured
# optimised tree with the benchmarks on (so a built tree is reused as it is), else ../build-bench next to the
# repo. Only the benchmarks and the player they start are built, never the tests, on BENCH_JOBS jobs
# (default: every CPU). ffmpeg is needed only for the decoding comparison; when it is missing it is installed
# from Debian's archive (as root), never as a dependency of the app. The start-up and memory figures run the
# player headless and in window mode, the idle figure the window loop; a window is under xvfb-run when it is
# there, else SDL's offscreen one.
# One run takes about five minutes on a built tree (most of it the store's 4,000 timed durable writes, the
# decoding comparison and the window walks); each benchmark's time and the whole are printed at the end.
# Three runs, one after the other, each kept:
#   for run in 1 2 3; do bench/run-all.sh > "bench-run-$run.txt" 2>&1; done
# Usage: bench/run-all.sh [BUILD_DIR]
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# A tree is reused when its cache says optimised and with the benchmarks; reconfiguring one that is, with
# other options, would rebuild everything.
usable_tree() {
    local cache="$1/CMakeCache.txt"
    [ -f "$cache" ] && grep -q '^CALLSIM_BENCH:BOOL=ON' "$cache" &&
        grep -Eq '^CMAKE_BUILD_TYPE:STRING=(RelWithDebInfo|Release)$' "$cache" &&
        ! grep -q '^CALLSIM_SANITIZE:BOOL=ON' "$cache"
}

if [ $# -ge 1 ]; then
    build="$1"
elif usable_tree "$repo/build"; then
    build="$repo/build"
else
    build="$repo/../build-bench"
fi
mkdir -p "$build"
build="$(cd "$build" && pwd)"
results="$build/bench-results"
mkdir -p "$results"

if ! usable_tree "$build"; then
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALLSIM_BENCH=ON -DCALLSIM_TESTS=OFF >/dev/null
fi
targets=(callsim callsim_resources)
for src in "$repo"/bench/bench_*.cpp; do
    targets+=("$(basename "$src" .cpp)")
done
started=$(date +%s)
cmake --build "$build" -j"${BENCH_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null
echo "== build: $build, $(($(date +%s) - started)) s for ${#targets[@]} targets"

if ! command -v ffmpeg >/dev/null; then
    echo "ffmpeg is missing; installing Debian's package for the decoding comparison"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq && apt-get install -y -qq ffmpeg >/dev/null
    else
        sudo apt-get update -qq && sudo apt-get install -y -qq ffmpeg >/dev/null
    fi
fi

# No sound device is needed: SDL's dummy one keeps the mixer running.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

run() {
    local name="$1" began
    shift
    echo "== $name"
    began=$(date +%s)
    "$@" --benchmark_out="$results/$name.json" --benchmark_out_format=json 2>&1 |
        grep -v '^\[info\]\|^> ' || true
    timings+=("$name $(($(date +%s) - began)) s")
}
timings=()
run_started=$(date +%s)

for target in "${targets[@]:2}"; do
    exe="$build/bench/$target"
    name="$target"
    case "$name" in
    bench_player_process | bench_idle_chat | bench_window_memory | bench_bare_window)
        if command -v xvfb-run >/dev/null; then
            run "$name" xvfb-run -a -s "-screen 0 1080x1920x24" "$exe"
        else
            run "$name" env -u DISPLAY -u WAYLAND_DISPLAY "$exe"
        fi
        ;;
    # Only the store's figures the summary shows: the store against the disk's floor, and the floor alone.
    bench_preferences) run "$name" "$exe" --benchmark_filter='BM_StoreAgainstFloor|BM_DiskFloor' ;;
    *) run "$name" "$exe" ;;
    esac
done

echo
echo "== Summary (targets in brackets)"
python3 - "$results" <<'EOF'
import json, pathlib, sys

results = pathlib.Path(sys.argv[1])

def rows(name):
    file = results / f"{name}.json"
    if not file.exists():
        return []
    return [b for b in json.loads(file.read_text())["benchmarks"] if b.get("run_type", "iteration") == "iteration"]

def show(label, value, unit, target, ok):
    mark = "ok  " if ok else "MISS"
    print(f"  {mark} {label:<52} {value:10.3f} {unit:<3} [{target}]")

def by_name(name):
    return {b["name"]: b for b in rows(name) if "error_occurred" not in b}

prefs = by_name("bench_preferences")
for keys in (10, 1000):
    duel = prefs.get(f"BM_StoreAgainstFloor/{keys}/iterations:1000/real_time")
    if not duel:
        print(f"  ERR  store write, {keys} keys: no figures (see bench_preferences above)")
        continue
    show(f"store write, {keys} keys: store / disk floor p50 ({duel['store_p50_us']:.0f} / "
         f"{duel['floor_p50_us']:.0f} us)", duel["floor_x_p50"], "x", "<= 1.3 x", duel["floor_x_p50"] <= 1.3)
    show(f"store write, {keys} keys: store / disk floor p99 ({duel['store_p99_us']:.0f} / "
         f"{duel['floor_p99_us']:.0f} us)", duel["floor_x_p99"], "x", "<= 2 x", duel["floor_x_p99"] <= 2)
    print(f"       (whole-file rewrite / store: p50 {duel['rewrite_x_p50']:.1f} x, p99 {duel['rewrite_x_p99']:.1f} x; "
          f"rewrite p50 {duel['rewrite_p50_us']:.0f} us)")
floor = prefs.get("BM_DiskFloor/1000/1/iterations:1000/real_time")
flush = prefs.get("BM_DiskFloor/1000/0/iterations:1000/real_time")
if floor and flush:
    print(f"       disk alone: 4 KiB overwrite + fdatasync p50 {floor['p50_us']:.0f} us, "
          f"fdatasync alone p50 {flush['p50_us']:.0f} us")
pool = by_name("bench_screen_pool")
screens = {"JVOChatView": "chat", "JOVCallAudioView": "audio call", "JVOCallVideoView": "video call",
           "JVONextView": "intro", "JOVMenuView": "menu"}
for screen, what in screens.items():
    pooled, fresh = pool.get(f"BM_Pooled/{screen}"), pool.get(f"BM_Fresh/{screen}")
    if not (pooled and fresh):
        print(f"  ERR  screen change, {what}: no figures (see bench_screen_pool above)")
        continue
    ratio = fresh["cpu_time"] / pooled["cpu_time"]
    show(f"screen change, {what}: fresh / pooled ({fresh['cpu_time']:.0f} / {pooled['cpu_time']:.0f} ns)", ratio,
         "x", ">= 20 x", ratio >= 20 and pooled["instantiations"] == 0)
chat = by_name("bench_chat_list")
small, large = chat.get("BM_ChatFrame/9"), chat.get("BM_ChatFrame/99999")
if small and large:
    ratio = large["cpu_time"] / small["cpu_time"]
    show(f"chat screen frame: 100,000 / 10 messages ({large['cpu_time']:.3f} / {small['cpu_time']:.3f} us)",
         ratio, "x", "<= 1.1 x", ratio <= 1.1)
    print(f"       (rows alive: {small['rows']:.0f} and {large['rows']:.0f})")
else:
    print("  ERR  chat screen frame: no figures (see bench_chat_list above)")
lists = by_name("bench_list_view")
for what in ("Frame", "Append"):
    small, large = lists.get(f"BM_ListView{what}/10"), lists.get(f"BM_ListView{what}/100000")
    if small and large:
        ratio = large["cpu_time"] / small["cpu_time"]
        show(f"bare list {what.lower()}: 100,000 / 10 items ({large['cpu_time']:.0f} / {small['cpu_time']:.0f} ns)",
             ratio, "x", "<= 1.1 x", ratio <= 1.1)
for b in rows("bench_menu_frame_drawn"):
    if "error_occurred" in b:
        print("  ERR  menu frame, drawn:", b.get("error_message", "")[:200])
        continue
    show("menu frame, drawn 540x960, main thread CPU", b["main_ms"], "ms", "<= 4 ms", b["main_ms"] <= 4)
    print(f"       (whole process {b['process_ms']:.3f} ms a frame, new picture in {b['new_pictures']:.0%} of frames)")
for b in rows("bench_chat_redraw"):
    if "error_occurred" in b:
        print("  ERR  chat redraw:", b.get("error_message", "")[:200])
        continue
    show("chat redraw, software renderer 540x960, main thread CPU", b["main_ms"], "ms", "<= 4 ms",
         b["main_ms"] <= 4)
for b in rows("bench_menu_frame_headless"):
    if "error_occurred" in b:
        print("  ERR  menu frame, headless:", b.get("error_message", "")[:200])
        continue
    ms = b["cpu_time"] / 1000.0  # reported in microseconds
    show("menu frame, headless", ms, "ms", "< 0.1 ms", ms < 0.1)
for b in rows("bench_video_decode"):
    if "error_occurred" in b:
        print("  ERR  decoding:", b.get("error_message", "")[:200])
        continue
    clip = b.get("label", "")
    show(f"decode {clip}: player / ffmpeg same work, into yuv420p ({b['player_ms']:.3f} / "
         f"{b['ffmpeg_yuv_ms']:.3f} ms)", b["ratio_same"], "x", "<= 1.0 x", b["ratio_same"] <= 1.0)
    show(f"decode {clip}: player / ffmpeg -threads 1 decode only ({b['player_ms']:.3f} / "
         f"{b['ffmpeg_ms']:.3f} ms)", b["ratio"], "x", "<= 1.15 x", b["ratio"] <= 1.15)
    print(f"       (the renderer takes the decoder's 4:2:0 planes, so the same work is the decoding; ffmpeg "
          f"scaling to 450x800 RGBA as well: {b['ffmpeg_rgba_ms']:.3f} ms, {b['ratio_rgba']:.2f} x; on one "
          f"thread, no worker: decoding alone {b['direct_ms']:.3f} ms, {b['direct_ms'] / b['ffmpeg_ms']:.2f} x "
          f"ffmpeg's; with a CPU conversion to RGBA {b['direct_convert_ms']:.3f} ms)")
for b in rows("bench_player_process"):
    if "error_occurred" in b:
        print("  ERR ", b["name"], b.get("error_message", "")[:200])
        continue
    if b["name"].startswith("BM_StartToFirstFrame"):
        show(f"start to first frame ({b.get('label', '')})", b["real_time"], "ms", "< 300 ms",
             b["real_time"] < 300)
    elif b["name"].startswith("BM_PeakMemory"):
        label = b.get("label", "")
        what = "5 s of game time" if label == "headless" else "5 s with video"
        show(f"peak memory (VmHWM), {what} ({label})", b["peak_MB"], "MB", "< 150 MB", b["peak_MB"] < 150)
bare = next((b for b in rows("bench_bare_window") if "error_occurred" not in b), None)
for b in rows("bench_window_memory"):
    if "error_occurred" in b:
        print("  ERR  window memory:", b.get("error_message", "")[:200])
        continue
    limit = min(150.0, bare["peak_MB"] + 40) if bare else 150.0
    target = f"<= 150 MB and <= bare + 40 = {bare['peak_MB'] + 40:.0f} MB" if bare else "<= 150 MB (no baseline)"
    for counter, what in (("start_MB", "start screens"), ("menu_MB", "menu with video"), ("chat_MB", "chat"),
                          ("audio_call_MB", "audio call"), ("video_call_MB", "video call")):
        show(f"window peak memory (VmHWM), {what}", b[counter], "MB", target, b[counter] <= limit)
    print(f"       (bare SDL window on the same renderer: "
          f"{bare['peak_MB']:.1f} MB; {b.get('label', '')})" if bare else "       (no bare-window baseline)")
for b in rows("bench_idle_chat"):
    if "error_occurred" in b:
        print("  ERR  idle chat:", b.get("error_message", "")[:200])
        continue
    show(f"idle CPU at the chat, share of one core ({b.get('label', '')})", b["process_percent"], "%",
         "< 5 %", b["process_percent"] < 5)
    print(f"       (main thread {b['main_percent']:.2f} %, {b['frames_per_second']:.1f} frames a second)")
for b in rows("bench_download_faults"):
    name = b["name"].split("/")[0].removeprefix("BM_")
    if "error_occurred" in b:
        print(f"  ERR  download, {name}:", b.get("error_message", "")[:200])
        continue
    show(f"download, {name}: longest frame", b["longest_frame_ms"], "ms", "<= 16 ms", b["longest_frame_ms"] <= 16)
    print(f"       (main thread CPU {b['longest_frame_cpu_ms']:.3f} ms at most; {b['frames']:.0f} frames, "
          f"peak memory growth {b['peak_growth_MB']:.1f} MB)")
EOF
echo "  time per benchmark: ${timings[*]/%/,}" | sed 's/,$//'
echo "  benchmarks took $(($(date +%s) - run_started)) s in all"
echo "  machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "  load average at the end: $(cut -d" " -f1-3 /proc/loadavg)"
