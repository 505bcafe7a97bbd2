#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo), runs every one of them and prints each figure against its target,
# side by side in one summary. BUILD_DIR defaults to the repo's own build/ when that is a configured
# optimised tree with the benchmarks on (so a built tree is reused as it is), else ../build-bench next to the
# repo. Only the benchmarks and the player they start are built, never the tests, on BENCH_JOBS jobs
# (default: every CPU). ffmpeg is needed only for the decoding comparison; when it is missing it is installed
# from Debian's archive (as root), never as a dependency of the app. The start-up and memory figures run the
# player headless and in window mode, the idle figure the window loop, and the decoding comparison draws
# with the window's renderer; a window is under xvfb-run when it is there, else SDL's offscreen one (where
# the decoding comparison reports that it needs a display). A benchmark that fails, crashes or writes no figure is reported as ERR and
# counted as a failure (the results of an earlier run are removed first); the summary ends with how many
# figures were met, not met, and failed or missing, and the script exits non-zero unless every one was met.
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
benchmarks=()
for src in "$repo"/bench/bench_*.cpp "$repo"/bench/baseline/bench_*.cpp; do
    benchmarks+=("$(basename "$src" .cpp)")
done
started=$(date +%s)
# One target that brings every benchmark and the player (bench/CMakeLists.txt).
cmake --build "$build" -j"${BENCH_JOBS:-$(nproc)}" --target callsim_benchmarks >/dev/null
echo "== build: $build, $(($(date +%s) - started)) s for the ${#benchmarks[@]} benchmarks and the player"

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

# Results of an earlier run must never stand in for a benchmark that fails or is gone now.
rm -f "$results"/*.json "$results/exit-status"
run() {
    local name="$1" began codes
    shift
    echo "== $name"
    began=$(date +%s)
    set +e
    "$@" --benchmark_out="$results/$name.json" --benchmark_out_format=json 2>&1 | grep -v '^\[info\]\|^> '
    codes=("${PIPESTATUS[@]}")
    set -e
    echo "$name ${codes[0]}" >>"$results/exit-status"
    timings+=("$name $(($(date +%s) - began)) s")
}
timings=()
run_started=$(date +%s)

for target in "${benchmarks[@]}"; do
    exe="$build/bench/$target"
    name="$target"
    case "$name" in
    bench_player_process | bench_idle_chat | bench_window_memory | bench_bare_window | bench_video_decode)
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
echo "== Summary (targets in brackets; ERR: a figure that could not be taken, counted as a failure)"
summary_status=0
python3 - "$results" <<'EOF' || summary_status=$?
import json, pathlib, statistics, sys

results = pathlib.Path(sys.argv[1])
tally = {"met": 0, "not met": 0, "failed": 0}

def show(label, value, unit, target, ok):
    tally["met" if ok else "not met"] += 1
    mark = "ok  " if ok else "MISS"
    print(f"  {mark} {label:<52} {value:10.3f} {unit:<3} [{target}]")

def fail(label, why):
    # A figure that could not be taken is a failure, never a figure met.
    tally["failed"] += 1
    print(f"  ERR  {label}: {why}")

def note(text):
    print(f"       ({text})")

def rows(name):
    """Every row of a benchmark's results; None when it wrote none (it did not run, or crashed first)."""
    file = results / f"{name}.json"
    if not file.exists():
        return None
    try:
        return json.loads(file.read_text())["benchmarks"]
    except (ValueError, KeyError) as error:
        note(f"{name}: unreadable results ({error})")
        return None

def runs(name):
    """One benchmark's measured runs by name, its error rows among them; None when it wrote no results."""
    all_rows = rows(name)
    if all_rows is None:
        return None
    return {b["name"]: b for b in all_rows if b.get("run_type", "iteration") == "iteration"}

def figure(name, key, label):
    """One run of a benchmark, or None after reporting why it is missing or failed."""
    table = runs(name)
    if table is None:
        fail(label, f"{name} wrote no results (see above)")
        return None
    run = table.get(key)
    if run is None:
        fail(label, f"{name} has no run {key} (see above)")
        return None
    if run.get("error_occurred"):
        fail(label, run.get("error_message", "")[:200])
        return None
    return run

def spread_cpu(name, prefix, label):
    """The tenth percentile and the median of the CPU times of one size's repetitions (the repetitions of
    the sizes ran shuffled together), their count and the last; None after reporting why there are none."""
    all_rows = rows(name)
    if all_rows is None:
        fail(label, f"{name} wrote no results (see above)")
        return None
    mine = [b for b in all_rows
            if b.get("run_type", "iteration") == "iteration" and b["name"].split("/min_time")[0] == prefix]
    errors = [b for b in mine if b.get("error_occurred")]
    if errors:
        fail(label, errors[0].get("error_message", "")[:200])
        return None
    if not mine:
        fail(label, f"{name} has no run {prefix} (see above)")
        return None
    times = sorted(b["cpu_time"] for b in mine)
    return times[(len(times) - 1) // 10], statistics.median(times), len(mine), mine[-1]

status = results / "exit-status"
for line in (status.read_text().splitlines() if status.exists() else []):
    name, code = line.split()
    if code != "0":
        fail(name, f"exited with status {code}; its figures below are missing or may be partial")

for keys in (10, 1000):
    label = f"store write, {keys} keys: store / disk floor"
    duel = figure("bench_preferences", f"BM_StoreAgainstFloor/{keys}/iterations:1000/real_time", label)
    if not duel:
        tally["failed"] += 1  # p50 and p99 are two figures
        continue
    show(f"store write, {keys} keys: store / disk floor p50 ({duel['store_p50_us']:.0f} / "
         f"{duel['floor_p50_us']:.0f} us)", duel["floor_x_p50"], "x", "<= 1.3 x", duel["floor_x_p50"] <= 1.3)
    show(f"store write, {keys} keys: store / disk floor p99 ({duel['store_p99_us']:.0f} / "
         f"{duel['floor_p99_us']:.0f} us)", duel["floor_x_p99"], "x", "<= 2 x", duel["floor_x_p99"] <= 2)
    note(f"whole-file rewrite / store: p50 {duel['rewrite_x_p50']:.1f} x, p99 {duel['rewrite_x_p99']:.1f} x; "
         f"rewrite p50 {duel['rewrite_p50_us']:.0f} us")
prefs = runs("bench_preferences") or {}
floor = prefs.get("BM_DiskFloor/1000/1/iterations:1000/real_time")
flush = prefs.get("BM_DiskFloor/1000/0/iterations:1000/real_time")
if floor and flush and not (floor.get("error_occurred") or flush.get("error_occurred")):
    note(f"disk alone: 4 KiB overwrite + fdatasync p50 {floor['p50_us']:.0f} us, "
         f"fdatasync alone p50 {flush['p50_us']:.0f} us")

screens = {"JVOChatView": "chat", "JOVCallAudioView": "audio call", "JVOCallVideoView": "video call",
           "JVONextView": "intro", "JOVMenuView": "menu"}
for screen, what in screens.items():
    label = f"screen change, {what}: fresh / pooled"
    pooled = figure("bench_screen_pool", f"BM_Pooled/{screen}", label)
    fresh = pooled and figure("bench_screen_pool", f"BM_Fresh/{screen}", label)
    if not (pooled and fresh):
        continue
    ratio = fresh["cpu_time"] / pooled["cpu_time"]
    show(f"{label} ({fresh['cpu_time']:.0f} / {pooled['cpu_time']:.0f} ns)", ratio, "x", ">= 20 x",
         ratio >= 20 and pooled["instantiations"] == 0)
    if pooled["instantiations"] != 0:
        note(f"the pooled change instantiated {pooled['instantiations']:.0f} objects")

def size_ratio(name, small_key, large_key, label, unit_scale, unit):
    # Tenth percentiles: a process here runs in a fast and a slow state (a core shared with a busy
    # neighbour) and moves between them; a median falls on either state once they are near half and half.
    small = spread_cpu(name, small_key, label)
    large = small and spread_cpu(name, large_key, label)
    if not (small and large):
        return None
    ratio = large[0] / small[0]
    show(f"{label} ({large[0] * unit_scale:.3f} / {small[0] * unit_scale:.3f} {unit})", ratio, "x", "<= 1.1 x",
         ratio <= 1.1)
    note(f"tenth percentiles of {large[2]} and {small[2]} repetitions, shuffled together; "
         f"medians {large[1] * unit_scale:.3f} / {small[1] * unit_scale:.3f} {unit}, {large[1] / small[1]:.3f} x")
    return small[3], large[3]

chat = size_ratio("bench_chat_list", "BM_ChatFrame/9", "BM_ChatFrame/99999",
                  "chat screen frame: 100,000 / 10 messages", 1, "us")
if chat:
    note(f"rows alive: {chat[0]['rows']:.0f} and {chat[1]['rows']:.0f}")
for what in ("Frame", "Append"):
    size_ratio("bench_list_view", f"BM_ListView{what}/10", f"BM_ListView{what}/100000",
               f"bare list {what.lower()}: 100,000 / 10 items", 1, "ns")

b = figure("bench_menu_frame_drawn", "BM_MenuFrameDrawn/iterations:300", "menu frame, drawn")
if b:
    show("menu frame, drawn 540x960, main thread CPU", b["main_ms"], "ms", "<= 4 ms", b["main_ms"] <= 4)
    note(f"whole process {b['process_ms']:.3f} ms a frame, new picture in {b['new_pictures']:.0%} of frames")
b = figure("bench_chat_redraw", "BM_ChatRedraw/iterations:300", "chat redraw")
if b:
    show("chat redraw, software renderer 540x960, main thread CPU", b["main_ms"], "ms", "<= 4 ms",
         b["main_ms"] <= 4)
b = figure("bench_menu_frame_headless", "BM_MenuFrameHeadless/iterations:20000", "menu frame, headless")
if b:
    us = b["cpu_time"]  # reported in microseconds
    show("menu frame, headless", us, "us", "< 0.1 ms", us < 100)

# The app's three clips (bench_video_decode's list), each against both of ffmpeg's figures: the best of
# twelve rounds of each side, medians beside.
for index in range(3):
    label = f"decode clip {index}"
    b = figure("bench_video_decode", f"BM_DecodeAgainstFfmpeg/{index}/iterations:12", label)
    if not b:
        tally["failed"] += 1  # both ratios
        continue
    clip = b.get("label", "").split(",")[0]
    show(f"decode {clip}: player decoding + drawing / ffmpeg decoding + scaling to 450x800 RGBA "
         f"({b['drawn_ms']:.3f} / {b['ffmpeg_rgba_ms']:.3f} ms)", b["ratio_same"], "x", "<= 1.0 x",
         b["ratio_same"] <= 1.0)
    note(f"medians {b['drawn_median_ms']:.3f} / {b['ffmpeg_rgba_median_ms']:.3f} ms, "
         f"{b['ratio_same_median']:.2f} x; drawn on {b.get('label', '').partition('drawn on ')[2]}, "
         f"{b['raster_threads']:.0f} rasteriser threads")
    show(f"decode {clip}: player / ffmpeg -threads 1 decode only ({b['player_ms']:.3f} / "
         f"{b['ffmpeg_ms']:.3f} ms)", b["ratio"], "x", "<= 1.15 x", b["ratio"] <= 1.15)
    note(f"medians {b['player_median_ms']:.3f} / {b['ffmpeg_median_ms']:.3f} ms, {b['ratio_median']:.2f} x; "
         f"the player's decoding on one thread, no worker: {b['direct_ms']:.3f} ms "
         f"(median {b['direct_median_ms']:.3f}); ffmpeg into the renderer's input format, yuv420p at the "
         f"clip's size: {b['ffmpeg_yuv_ms']:.3f} ms, {b['ratio_yuv']:.2f} x; a CPU conversion to RGBA at the "
         f"clip's size on one thread: {b['direct_convert_ms']:.3f} ms")

for mode, what in ((0, "window"), (1, "headless")):
    b = figure("bench_player_process", f"BM_StartToFirstFrame/{mode}/iterations:10/manual_time",
               f"start to first frame ({what})")
    if b:
        show(f"start to first frame ({b.get('label', '')})", b["real_time"], "ms", "< 300 ms", b["real_time"] < 300)
for mode, what in ((0, "5 s with video"), (1, "5 s of game time")):
    b = figure("bench_player_process", f"BM_PeakMemory/{mode}/iterations:2", f"peak memory (VmHWM), {what}")
    if b:
        show(f"peak memory (VmHWM), {what} ({b.get('label', '')})", b["peak_MB"], "MB", "< 150 MB",
             b["peak_MB"] < 150)

stretches = (("start_MB", "start screens"), ("menu_MB", "menu with video"), ("chat_MB", "chat"),
             ("audio_call_MB", "audio call"), ("video_call_MB", "video call"))
bare = figure("bench_bare_window", "BM_BareSdlWindow/iterations:1", "bare SDL window, the memory baseline")
b = figure("bench_window_memory", "BM_WindowMemory/iterations:1", "window peak memory")
if not b:
    tally["failed"] += len(stretches) - 1
elif not bare:
    # Without the baseline, half of the target cannot be judged.
    for counter, what in stretches:
        fail(f"window peak memory (VmHWM), {what}", f"{b[counter]:.1f} MB, but no bare-window baseline to judge it by")
else:
    limit = min(150.0, bare["peak_MB"] + 40)
    for counter, what in stretches:
        show(f"window peak memory (VmHWM), {what}", b[counter], "MB",
             f"<= 150 MB and <= bare + 40 = {bare['peak_MB'] + 40:.0f} MB", b[counter] <= limit)
    note(f"bare SDL window on the same renderer: {bare['peak_MB']:.1f} MB; {b.get('label', '')}")

b = figure("bench_idle_chat", "BM_IdleChat/iterations:1", "idle CPU at the chat")
if b:
    show(f"idle CPU at the chat, share of one core ({b.get('label', '')})", b["process_percent"], "%",
         "< 5 %", b["process_percent"] < 5)
    note(f"main thread {b['main_percent']:.2f} %, {b['frames_per_second']:.1f} frames a second")

faults = ("Refused", "Unresolvable", "SlowLookup", "StopDuringSlowLookup", "SilentServer", "StalledMidBody",
          "CutShort", "LargeText", "LargeTextWithoutLength", "LargeAudioClip", "GzipBomb")
for name in faults:
    b = figure("bench_download_faults", f"BM_{name}/iterations:2", f"download, {name}")
    if not b:
        continue
    show(f"download, {name}: longest frame", b["longest_frame_ms"], "ms", "<= 16 ms", b["longest_frame_ms"] <= 16)
    note(f"main thread CPU {b['longest_frame_cpu_ms']:.3f} ms at most; {b['frames']:.0f} frames, "
         f"peak memory growth {b['peak_growth_MB']:.1f} MB")

print(f"  figures: {tally['met']} met, {tally['not met']} not met, {tally['failed']} failed or missing")
sys.exit(0 if tally["not met"] == 0 and tally["failed"] == 0 else 1)
EOF
echo "  time per benchmark: ${timings[*]/%/,}" | sed 's/,$//'
echo "  benchmarks took $(($(date +%s) - run_started)) s in all"
echo "  machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "  load average at the end: $(cut -d" " -f1-3 /proc/loadavg)"
exit "$summary_status"
