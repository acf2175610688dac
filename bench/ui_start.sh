#!/usr/bin/env bash
# Start to first painted window, offscreen: the toolkit opening the gallery layout
# (skin-view) against a bare Qt window of the same size. Prints the median of RUNS
# starts of each, in milliseconds.
#
#   bench/ui_start.sh [BUILD_DIR] [RUNS]      # the build needs -DORV_BENCH=ON
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-21}
gallery="$root/tests/fixtures/gallery"
for program in skin-view orv-bare-window; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "ui_start: $build/bin/$program missing (build with -DORV_BENCH=ON)" >&2
    exit 1
  fi
done

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen

# Median wall time in ms of RUNS runs of the command.
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

toolkit=$(median_ms "$build/bin/skin-view" "$gallery" gallery skin.xml --exit-after-paint)
bare=$(median_ms "$build/bin/orv-bare-window")
echo "first painted window, median of $runs starts (offscreen):"
echo "  toolkit, gallery layout: ${toolkit} ms (goal <= 300 ms)"
echo "  bare Qt window:          ${bare} ms"
