#!/usr/bin/env bash
# How closely the download speed limit holds for the whole engine with 1, 2 and 5 parts
# running (one file of one, two and five 32 MiB parts), against curl --limit-rate on one
# transfer as the yardstick, from nginx on loopback over HTTP/1.1. Rounds alternate the
# four commands; each prints the received rate over its window as a ratio to the limit
# (speed value x 1020 B/s). Prints a Markdown table of min / median / max per command.
#
# Usage: bench/limit_bench.sh [DATA_ROOT=/tmp/limitdata]
# Environment: BUILD (default: build-bench of this checkout, Release with ORV_BENCH=ON),
#              ROUNDS (default 3), SPEED (default 1024, the settings' value),
#              WINDOW (default 10: measuring seconds), WARMUP (default 3: seconds left out).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/tmp/limitdata}
build=${BUILD:-$here/build-bench}
rounds=${ROUNDS:-3}
speed=${SPEED:-1024}
window=${WINDOW:-10}
warmup=${WARMUP:-3}
serve=$root/serve
work=$root/work
mkdir -p "$serve/files" "$work"

# One file per case: 24 MiB is one part, 48 MiB two, 160 MiB five.
declare -A sizes=([1]=24 [2]=48 [5]=160)
for parts in 1 2 5; do
  file=$serve/files/p$parts.bin
  if [ ! -s "$file" ]; then
    head -c "$((sizes[$parts] * 1048576))" /dev/urandom >"$file"
  fi
  if [ ! -s "$work/p$parts.list" ]; then
    echo "$(md5sum "$file" | cut -d' ' -f1)  p$parts.bin $(stat -c %s "$file")" >"$work/p$parts.list"
  fi
done

if [ ! -x "$build/bin/orv-engine-bench" ] || [ ! -x "$build/tools/publish/orv-publish" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
    -DORV_BUILD_TESTS=OFF >/dev/null
  ninja -j2 -C "$build" orv-engine-bench orv-publish
fi
publish=$build/tools/publish/orv-publish
engine=$build/bin/orv-engine-bench

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
port=$(free_port)
"$publish" serve "$serve" --http-port "$port" --https-port "$(free_port)" >/dev/null
trap '"$publish" stop "$serve" >/dev/null 2>&1 || true' EXIT
base=http://127.0.0.1:$port/files/
limit=$((speed * 1020))

: >"$work/ratios"
for round in $(seq "$rounds"); do
  for parts in 1 2 5; do
    rm -rf "$work/out"
    line=$("$engine" "$base" "$work/p$parts.list" "$work/out" --limit "$speed" \
      --seconds "$window" --warmup "$warmup")
    ratio=$(echo "$line" | grep -o '[0-9.]* x' | cut -d' ' -f1)
    seen=$(echo "$line" | grep -o '[0-9]* parts' | cut -d' ' -f1)
    echo "engine, $parts parts (seen $seen) $ratio" >>"$work/ratios"
  done
  # The yardstick: curl's own limit on one transfer, over the same window after the
  # same warm-up (its bytes after the warm-up from two runs of different lengths).
  rm -f "$work/curl.out"
  short=$(curl -s -o /dev/null --limit-rate "$limit" -m "$warmup" -w '%{size_download}' \
    "${base}p1.bin" || true)
  long=$(curl -s -o /dev/null --limit-rate "$limit" -m "$((warmup + window))" \
    -w '%{size_download}' "${base}p1.bin" || true)
  echo "curl --limit-rate, 1 transfer $(awk "BEGIN { printf \"%.3f\", ($long - $short) / $window / $limit }")" >>"$work/ratios"
  echo "round $round done" >&2
done
rm -rf "$work/out"

echo "| limit $speed ($limit B/s), ${window} s after ${warmup} s | min | median | max |"
echo "|---|---|---|---|"
for name in "engine, 1 parts" "engine, 2 parts" "engine, 5 parts" "curl --limit-rate, 1 transfer"; do
  grep -F "$name" "$work/ratios" | awk '{ print $NF }' | sort -n | awk -v name="$name" '
    { v[NR] = $1 }
    END { printf "| %s | %.3f x | %.3f x | %.3f x |\n", name, v[1], v[int((NR + 1) / 2)], v[NR] }'
done
