#!/usr/bin/env bash
# Times the launcher's file digest against md5sum over the generated game build (page
# cache warm): md5sum in one process, the digest on one thread, and the repair hashing's
# way (two threads, results in list order). Checks that every digest matches md5sum's and
# prints a Markdown table; RUNS rows of each.
#
# Usage: bench/md5_bench.sh [DATA_ROOT=/tmp/perfdata]
# Environment: BUILD (default: build-bench of this checkout, Release with ORV_BENCH=ON),
#              RUNS (default 3).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/tmp/perfdata}
build=${BUILD:-$here/build-bench}
runs=${RUNS:-3}
data=$root/build
work=$root/md5_work
mkdir -p "$work"

if [ "$(find "$data" -type f 2>/dev/null | wc -l)" -ne 300 ]; then
  python3 "$here/../shared/bench-data/gen_data.py" "$root"
fi
if [ ! -x "$build/bin/orv-md5-bench" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
    -DORV_BUILD_TESTS=OFF >/dev/null
  ninja -j2 -C "$build" orv-md5-bench
fi
(cd "$data" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$work/files"
(cd "$data" && xargs -a "$work/files" cat >/dev/null)  # page cache warm

# measure NAME COMMAND...: one row; the digests go to $work/sums and are compared.
measure() {
  local name=$1
  shift
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >"$work/sums"
  read -r secs user sys <"$work/time"
  local check="matches"
  cmp -s "$work/sums" "$work/reference" || check="DIFFERS"
  echo "| $name | $secs s | $(awk "BEGIN { print $user + $sys }") s | $check |"
}

(cd "$data" && xargs -a "$work/files" md5sum) >"$work/reference"
echo "| MD5 of the build (300 files, 1.5 GiB) | wall time | CPU time | digests |"
echo "|---|---|---|---|"
for _ in $(seq "$runs"); do
  measure "md5sum, one process" bash -c "cd '$data' && xargs -a '$work/files' md5sum"
  measure "FileMd5, one thread" "$build/bin/orv-md5-bench" "$data" 1
  measure "HashFilesInOrder, two threads" "$build/bin/orv-md5-bench" "$data" 2
done
