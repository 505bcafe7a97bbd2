#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each for a while.
#   scripts/fuzz.sh                 30 s per target (the CI form)
#   scripts/fuzz.sh --long          10 minutes per target
#   scripts/fuzz.sh [--long] SECONDS  that long per target
#   --jobs N                        up to N targets at once (default 1)
#   --only NAME                     one target (json_records, templates, language, zip_extract, stored_text)
#   --seed N                        the fuzzer's random seed (default: a new one each run); CI passes one so
#                                   that whether a change lands does not hang on what a draw happens to find
# The build lives in build-fuzz/ (CALLSIM_FUZZ_BUILD overrides). Each target's corpus grows in
# <build>/fuzz/corpus/<name> from the seed files and fuzz/regressions/<name>, with inputs up to 64 KiB; a
# crash, leak or hang (over 10 s for one input) is saved to <build>/fuzz/artifacts/<name>/ and fails the
# script. Copy a saved input to fuzz/regressions/<name>/ once fixed: the fuzz_replay_<name> CTest test then
# replays it in every build.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
jobs=1
only=
seed=0
while [ $# -gt 0 ]; do
  case "$1" in
    --long) seconds=600 ;;
    --jobs) jobs=$2; shift ;;
    --only) only=$2; shift ;;
    --seed) seed=$2; shift ;;
    [0-9]*) seconds=$1 ;;
    *) echo "usage: scripts/fuzz.sh [--long] [SECONDS] [--jobs N] [--only NAME] [--seed N]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/install-deps.sh fuzz
build=${CALLSIM_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALLSIM_FUZZ=ON \
  "-DCALLSIM_WERROR=${CALLSIM_WERROR:-OFF}" >/dev/null
targets=(json_records templates language zip_extract stored_text)
[ -n "$only" ] && targets=("$only")
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export CALLSIM_SOURCE_DIR=$PWD
work=$build/fuzz

run_target() {
  local name=$1
  local corpus=$work/corpus/$name seeds=$work/seeds/$name artifacts=$work/artifacts/$name/
  mkdir -p "$corpus" "$seeds" "$artifacts" "$work/logs" fuzz/regressions/"$name"
  local i=0
  while IFS= read -r file; do
    [ -n "$file" ] && cp "$file" "$seeds/seed-$i-$(basename "$file")"
    i=$((i + 1))
  done <"$work/seeds-$name.txt"
  local status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -dict=fuzz/json.dict -artifact_prefix="$artifacts" \
    "$corpus" "$seeds" fuzz/regressions/"$name" \
    >"$work/logs/$name.log" 2>&1 || status=$?
  local runs speed
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/logs/$name.log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/logs/$name.log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $name: ${seconds}s, ${runs:-?} inputs, ${speed:-?} exec/s, corpus $(ls "$corpus" | wc -l)"
  else
    echo "fuzz $name: FAILED (exit $status); log $work/logs/$name.log, input in $artifacts"
    grep -m5 -E 'ERROR|fuzz check failed|SUMMARY' "$work/logs/$name.log" || true
  fi
  return "$status"
}

failed=0
pids=()
for name in "${targets[@]}"; do
  run_target "$name" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    sleep 1
  done
done
for pid in "${pids[@]}"; do
  wait "$pid" || failed=$((failed + 1))
done
echo "fuzz: ${#targets[@]} targets, $failed failed"
[ "$failed" -eq 0 ]
