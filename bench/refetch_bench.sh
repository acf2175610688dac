#!/usr/bin/env bash
# Bytes fetched again after a kill -9 and a restart of a download: orv-engine-bench
# downloads the two large files of the generated build (800 MiB, five 32 MiB parts at
# once) from nginx on loopback (HTTP/1.1), is killed with SIGKILL at a random moment,
# and is started again in the same folder until the files are complete and MD5-checked.
# From nginx's access log: re-fetched = bytes sent to the first run + bytes sent to the
# second - file bytes. That counts everything the first run received but had not kept
# (an upper bound of the bytes it had written and fetches again, since bytes still in the
# socket buffers at the kill count too). Goal: at most 5 x one second of transfer, the
# rate measured by a download without a kill in the same run.
#
# Usage: bench/refetch_bench.sh [DATA_ROOT=/tmp/perfdata] [KILLS=5] [SEED=time]
# Environment: BUILD (default build-bench of this checkout, Release, ORV_BENCH=ON),
#              NICE (default 0: nice level of the engine).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/tmp/perfdata}
kills=${2:-5}
seed=${3:-$(date +%s)}
build=${BUILD:-$here/build-bench}
nice_level=${NICE:-0}
data=$root/build
serve=$root/refetch_serve
work=$root/refetch_work
mkdir -p "$work" "$serve"

if [ "$(find "$data" -type f 2>/dev/null | wc -l)" -ne 300 ]; then
  python3 "$here/../shared/bench-data/gen_data.py" "$root"
fi
# "md5  path size" of the files of 100 MiB and more.
(cd "$data" && find . -type f -size +100M -printf '%P\n' | sort | while read -r f; do
  echo "$(md5sum "$f" | cut -d' ' -f1)  $f $(stat -c %s "$f")"
done) >"$work/large.list"
total=$(awk '{ s += $3 } END { print s }' "$work/large.list")
if [ ! -x "$build/bin/orv-engine-bench" ] || [ ! -x "$build/tools/publish/orv-publish" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
    -DORV_BUILD_TESTS=OFF >/dev/null
  ninja -j2 -C "$build" orv-engine-bench orv-publish
fi
publish=$build/tools/publish/orv-publish
engine=$build/bin/orv-engine-bench

ln -sfn "$data" "$serve/build"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
http_port=$(free_port)
https_port=$(free_port)
"$publish" serve "$serve" --http-port "$http_port" --https-port "$https_port" >/dev/null
trap '"$publish" stop "$serve" >/dev/null 2>&1 || true' EXIT
url=http://127.0.0.1:$http_port/build/
log=$serve/server/access.log
sent() { awk '{ s += $10 } END { printf "%d\n", s }' "$log"; }

load0=$(cut -d' ' -f1-3 /proc/loadavg)
# Calibration: one download without a kill gives the rate and the run's length.
rm -rf "$work/out"
: >"$log"
start=$(date +%s.%N)
nice -n "$nice_level" "$engine" "$url" "$work/large.list" "$work/out" >/dev/null
secs=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
rate=$(awk -v b="$total" -v s="$secs" 'BEGIN { printf "%d", b / s }')
allowed=$((5 * rate))
echo "seed $seed; $total bytes in ${secs} s without a kill: $rate B/s; allowed re-fetch 5 x $rate = $allowed B"
echo
echo "| kill | after | first run sent | restart sent | re-fetched | against 5 s of transfer | files |"
echo "|---|---|---|---|---|---|---|"

# Kill delays: uniform over 5-85 % of the calibrated run, from the seed.
delays=$(python3 -c "import random; r = random.Random($seed)
print(' '.join('%.2f' % (r.uniform(0.05, 0.85) * $secs) for _ in range($kills)))")
worst=0
i=0
for delay in $delays; do
  i=$((i + 1))
  rm -rf "$work/out"
  : >"$log"
  nice -n "$nice_level" "$engine" "$url" "$work/large.list" "$work/out" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null && note="" || note=" (ended before the kill)"
  wait "$pid" 2>/dev/null || true
  sleep 0.5  # nginx logs the cut requests once it notices the closed sockets
  first=$(sent)
  [ "$first" -ge "$total" ] && note="$note (every byte sent before the kill)"
  : >"$log"
  if nice -n "$nice_level" "$engine" "$url" "$work/large.list" "$work/out" >"$work/restart.log" 2>&1; then
    files=ok
  else
    files="FAILED: $(tail -1 "$work/restart.log")"
  fi
  second=$(sent)
  refetched=$((first + second - total))
  [ "$refetched" -gt "$worst" ] && worst=$refetched
  ratio=$(awk -v r="$refetched" -v a="$allowed" 'BEGIN { printf "%.3f", r / a }')
  echo "| $i | ${delay} s$note | $first | $second | $refetched | $ratio x | $files |"
done
echo
echo "load average at the start and the end: $load0 / $(cut -d' ' -f1-3 /proc/loadavg)"
echo "worst re-fetch $worst B against $allowed B: $(
  [ "$worst" -le "$allowed" ] && echo met || echo 'not met')"
