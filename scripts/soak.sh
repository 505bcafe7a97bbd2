#!/usr/bin/env bash
# The long soak: builds the player and runs the app under the driver's monkey (random taps on what can be
# reached, advertisement outcomes, focus and pause, frames in between), then prints the monkey's summary.
#   scripts/soak.sh                      1,000,000 frames
#   scripts/soak.sh --valgrind           20,000 frames under valgrind's memcheck (leaks and memory errors)
#   scripts/soak.sh --frames N --seed S  another length or seed (the seed of the monkey; the app's is 7)
# The whole output (debug log and replies) goes to soak-output.txt in the build folder. Exit code 0 when
# the player ran to the end, the monkey saw no line outside its allow-list and, under valgrind, memcheck
# found nothing; 1 otherwise. CALLSIM_BUILD_DIR picks the build folder (default build), JOBS the number of
# build jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

valgrind=0
frames=""
seed=1
while [ $# -gt 0 ]; do
  case "$1" in
    --valgrind) valgrind=1 ;;
    --frames) frames=${2:?--frames needs a number}; shift ;;
    --seed) seed=${2:?--seed needs a number}; shift ;;
    *) echo "soak.sh: unknown argument '$1' (see the comment at the top of the script)" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "$frames" ]; then
  frames=$([ "$valgrind" = 1 ] && echo 20000 || echo 1000000)
fi

build=${CALLSIM_BUILD_DIR:-build}
bash scripts/install-deps.sh run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target callsim callsim_resources

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
output="$build/soak-output.txt"
# A fixed app seed and a hand-set clock, so that the same monkey seed repeats the same run.
player=("$build/callsim" --headless --seed 7 --clock 2026-01-01T09:00:00Z --data-dir "$tmp/data")
runner=()
if [ "$valgrind" = 1 ]; then
  command -v valgrind >/dev/null || { echo "soak.sh: valgrind is not installed" >&2; exit 1; }
  # No suppressions: nothing outside the project reported anything in the headless player.
  runner=(valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible
          --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --log-file="$tmp/valgrind.txt")
fi

echo "soak: $frames frames, monkey seed $seed$([ "$valgrind" = 1 ] && echo ', under valgrind')"
start=$(date +%s.%N)
status=0
printf 'monkey %s %s\n' "$frames" "$seed" | "${runner[@]}" "${player[@]}" >"$output" 2>&1 || status=$?
end=$(date +%s.%N)

grep '^> ' "$output" || true
echo "soak: wall time $(awk "BEGIN { printf \"%.1f\", $end - $start }") s, player exit code $status, output in $output"
if [ "$valgrind" = 1 ]; then
  sed -n '/HEAP SUMMARY/,$p' "$tmp/valgrind.txt" | sed 's/^==[0-9]*== //'
  if grep -q 'ERROR SUMMARY: [1-9]' "$tmp/valgrind.txt"; then
    cp "$tmp/valgrind.txt" "$build/soak-valgrind.txt"
    echo "soak: valgrind found errors; the report is in $build/soak-valgrind.txt"
  fi
fi
if [ "$status" -ne 0 ] || grep -q '^> error' "$output"; then
  echo "soak: FAILED"
  exit 1
fi
echo "soak: passed"
