#!/usr/bin/env bash
# Times the transfer engine against curl + md5sum and aria2c downloading the generated game
# build from nginx on loopback, over HTTP/1.1 and over HTTPS with HTTP/2 (the test
# certificate authority of orv-publish serve), with peak resident memory from GNU time;
# then measures the receive rate under the 1024 KB/s download limit. Prints Markdown tables.
# Peers come from bench/setup.
#
# Usage: bench/download_bench.sh [DATA_ROOT=/tmp/perfdata]
# Environment: BUILD (default: build-bench of this checkout, configured Release with
#              ORV_BENCH=ON), RUNS (default 1: runs of each download command),
#              LIMIT_SECONDS (default 30: measuring window of the limit check),
#              LIMIT_ONLY=1 to run only the limit check, BASE=<folder with
#              bin/orv-engine-bench> to time that engine too, in the same run.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/tmp/perfdata}
build=${BUILD:-$here/build-bench}
runs=${RUNS:-1}
data=$root/build
serve=$root/serve
work=$root/download_work
list=$root/build.list
mkdir -p "$work" "$serve"

if [ "$(find "$data" -type f 2>/dev/null | wc -l)" -ne 300 ]; then
  python3 "$here/../shared/bench-data/gen_data.py" "$root"
fi
if [ ! -s "$list" ]; then
  # "md5  path size" per file, paths relative to the build folder.
  (cd "$data" && find . -type f -printf '%P\n' | sort | while read -r f; do
    echo "$(md5sum "$f" | cut -d' ' -f1)  $f $(stat -c %s "$f")"
  done) >"$list.tmp"
  mv "$list.tmp" "$list"
fi
if [ ! -x "$build/bin/orv-engine-bench" ] || [ ! -x "$build/tools/publish/orv-publish" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
    -DORV_BUILD_TESTS=OFF >/dev/null
  ninja -j2 -C "$build" orv-engine-bench orv-publish
fi
publish=$build/tools/publish/orv-publish

# The served tree holds only a link to the data, so the server's files stay out of it.
ln -sfn "$data" "$serve/build"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
http_port=$(free_port)
https_port=$(free_port)
"$publish" serve "$serve" --http-port "$http_port" --https-port "$https_port" >/dev/null
trap '"$publish" stop "$serve" >/dev/null 2>&1 || true' EXIT
ca=$serve/server/ca.crt
http=http://127.0.0.1:$http_port/build/
https=https://127.0.0.1:$https_port/build/

# Inputs of the peers: a curl config (url + output per file) and an aria2c input file with
# the MD5 of every file.
peer_inputs() {
  local base=$1
  : >"$work/curl.$2"
  : >"$work/aria2.$2"
  while read -r md5 path _; do
    printf 'url = "%s%s"\noutput = "%s"\n' "$base" "$path" "$path" >>"$work/curl.$2"
    printf '%s%s\n  out=%s\n  checksum=md5=%s\n' "$base" "$path" "$path" "$md5" >>"$work/aria2.$2"
  done <"$list"
}
peer_inputs "$http" http
peer_inputs "$https" https
cut -d' ' -f1-3 "$list" | sed 's/ *$//' >"$work/md5sums"

# measure NAME COMMAND...: one row per run, run in an emptied folder $work/out.
measure() {
  local name=$1
  shift
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"
    mkdir -p "$work/out"
    sync
    if ! (cd "$work/out" && /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" \
      >"$work/stdout" 2>"$work/stderr"); then
      echo "| $name | failed: $(tail -1 "$work/stderr") | | |"
      continue
    fi
    read -r secs user sys kb <"$work/time"
    echo "| $name | $secs s | $(awk "BEGIN { print $user + $sys }") s | $((kb / 1024)) MiB |"
  done
}

engine=$build/bin/orv-engine-bench
base_engine=${BASE:+$BASE/bin/orv-engine-bench}
if [ "${LIMIT_ONLY:-0}" != 1 ]; then
echo "| download of the build (300 files, 1.5 GiB) | wall time | CPU time | peak memory |"
echo "|---|---|---|---|"
measure "HTTP/1.1: engine (MD5 of every file)" "$engine" "$http" "$list" .
if [ -n "$base_engine" ]; then
  measure "HTTP/1.1: engine, base" "$base_engine" "$http" "$list" .
fi
measure "HTTP/1.1: curl --parallel-max 5 + md5sum" bash -c \
  "curl -sSf --parallel --parallel-max 5 --create-dirs -K '$work/curl.http' && md5sum --quiet -c '$work/md5sums'"
if command -v aria2c >/dev/null; then
  measure "HTTP/1.1: aria2c -j5 -x5 -s5 -k32M, MD5 check" aria2c -q -j5 -x5 -s5 -k32M \
    --check-integrity=true --allow-overwrite=true --auto-file-renaming=false \
    --file-allocation=none -i "$work/aria2.http"
fi
measure "HTTPS+HTTP/2: engine (MD5 of every file)" "$engine" "$https" "$list" . --ca "$ca"
if [ -n "$base_engine" ]; then
  measure "HTTPS+HTTP/2: engine, base" "$base_engine" "$https" "$list" . --ca "$ca"
fi
measure "HTTPS+HTTP/2: curl --http2 --parallel-max 5 + md5sum" bash -c \
  "curl -sSf --http2 --cacert '$ca' --parallel --parallel-max 5 --create-dirs -K '$work/curl.https' && md5sum --quiet -c '$work/md5sums'"
fi

# The limit check: the largest file (five parts) under 1024 x 1020 B/s for the whole engine.
rm -rf "$work/out"
largest=$(sort -k3 -n "$list" | tail -1)
echo "$largest" >"$work/largest.list"
echo
echo "HTTP/1.1:"
"$engine" "$http" "$work/largest.list" "$work/out" --limit 1024 --seconds "${LIMIT_SECONDS:-30}"
rm -rf "$work/out"
echo "HTTPS+HTTP/2:"
"$engine" "$https" "$work/largest.list" "$work/out" --limit 1024 --seconds "${LIMIT_SECONDS:-30}" \
  --ca "$ca"
rm -rf "$work/out"
