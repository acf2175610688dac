#!/usr/bin/env bash
# Cost of `orv-publish build` on the generated 1.5 GiB build against another orv-publish
# (BASE, e.g. one built from an earlier commit) in the same run, rounds alternating, RUNS
# times each under GNU time: a first publish into an emptied folder (its removal timed
# with it), and a publish of the same build over the tree it serves. Prints wall and CPU
# seconds and the bytes written (GNU time's file-system outputs, 512-byte blocks) of every
# run as a Markdown table; compare medians.
#
# Usage: bench/publish_bench.sh BASE [DATA_ROOT=/tmp/perfdata]
# Environment: BUILD (default build-bench of this checkout), RUNS (default 5).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
base=$1
root=${2:-/tmp/perfdata}
build=${BUILD:-$here/build-bench}
runs=${RUNS:-5}
work=$root/publish
mkdir -p "$work"

if [ "$(find "$root/build" -type f 2>/dev/null | wc -l)" -ne 300 ]; then
  python3 "$here/../shared/bench-data/gen_data.py" "$root"
fi
if [ ! -x "$build/tools/publish/orv-publish" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
    -DORV_BUILD_TESTS=OFF >/dev/null
  ninja -j2 -C "$build" orv-publish
fi
declare -A program=([after]=$build/tools/publish/orv-publish [base]=$base)

echo "| run | publisher | case | wall | CPU | written |"
echo "|---|---|---|---|---|---|"
for which in after base; do  # the served trees the second case publishes over
  "${program[$which]}" build "$work/served-$which" --game "$root/build=1_0_1" >/dev/null
done
for run in $(seq "$runs"); do
  for which in after base; do
    for case in first again; do
      out=$work/served-$which
      if [ "$case" = first ]; then out=$work/fresh-$which; fi
      /usr/bin/time -f "%e %U %S %O" -o "$work/time" sh -c \
        "[ $case = again ] || rm -rf '$out'; exec '${program[$which]}' build '$out' \
         --game '$root/build=1_0_1' >/dev/null"
      read -r secs user sys blocks <"$work/time"
      echo "| $run | $which | $case | $secs s | $(awk "BEGIN { print $user + $sys }") s |" \
        "$((blocks / 2048)) MiB |"
    done
  done
done
rm -rf "$work"/fresh-*
