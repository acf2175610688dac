#!/usr/bin/env bash
# Times a repair of the installed generated build with a warm hash cache against md5sum
# of the build: the build (v1) is published with orv-publish and served by nginx on
# loopback, orvctl installs it, and a first repair fills the game folder's hash cache (not
# timed). Then, alternating, RUNS times each under GNU time: md5sum of every file of the
# installed game, `orvctl repair` (the cache is warm: no file changed), and
# `orvctl repair --full` (every file read). Each repair must end with the game folder equal
# to the build and nothing fetched but the version records. Prints a Markdown table.
#
# Usage: bench/repair_bench.sh [DATA_ROOT=/tmp/perfdata]
# Environment: BUILD (default build-bench of this checkout, Release, ORV_BENCH=ON),
#              RUNS (default 3).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/tmp/perfdata}
build=${BUILD:-$here/build-bench}
runs=${RUNS:-3}
v1=$root/build
work=$root/repair
cdn=$work/cdn
launcher=$work/launcher
game=$work/game
mkdir -p "$work"

if [ "$(find "$v1" -type f 2>/dev/null | wc -l)" -ne 300 ]; then
  python3 "$here/../shared/bench-data/gen_data.py" "$root"
fi
if [ ! -x "$build/bin/orvctl" ] || [ ! -x "$build/tools/publish/orv-publish" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
    -DORV_BUILD_TESTS=OFF >/dev/null
  ninja -j2 -C "$build" orvctl orv-publish
fi
publish=$build/tools/publish/orv-publish
orvctl=$build/bin/orvctl

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
http_port=$(free_port)
https_port=$(free_port)
base=http://127.0.0.1:$http_port
stop_server() { "$publish" stop "$cdn" >/dev/null 2>&1 || true; }
trap stop_server EXIT
timed() {  # LABEL COMMAND...: GNU time of one command (wall, user, sys, peak KiB)
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.$label" "$@"
}
row() {  # LABEL NAME CHECK
  local secs user sys kb
  read -r secs user sys kb <"$work/time.$1"
  echo "| $2 | $secs s | $(awk "BEGIN { print $user + $sys }") s | $((kb / 1024)) MiB | $3 |"
}
same_as_v1() { (cd "$v1" && find . -type f -print0 | xargs -0 -I{} cmp -s {} "$game/{}"); }
fetched_files() {  # requests beyond the gate answer, the version map and the marker
  awk '$7 !~ /version_map|get\/urls|\/ip|marker/ { n++ } END { print n + 0 }' \
    "$cdn/server/access.log"
}

echo "publishing and installing the build ($(date +%T))" >&2
stop_server
rm -rf "$cdn" "$launcher" "$game"
mkdir -p "$launcher/save"
printf '{\n\t"GateURLs" : [ "%s/" ]\n}\n' "$base" >"$launcher/save/setting.json"
"$publish" build "$cdn" --game "$v1=10077_1_1" --base "$base" >/dev/null
"$publish" serve "$cdn" --http-port "$http_port" --https-port "$https_port" >/dev/null
"$orvctl" --launcher "$launcher" --yes install --dir "$game" >"$work/install.log" 2>&1
sleep 2  # the installed files must be older than the cache's settling margin
"$orvctl" --launcher "$launcher" --yes repair >"$work/prime.log" 2>&1
(cd "$game" && find . -type f ! -name 'version_map.txt' ! -name 'version_hash_cache.txt' \
  -printf '%P\n' | LC_ALL=C sort) >"$work/files"
(cd "$game" && xargs -a "$work/files" cat >/dev/null)  # page cache warm

echo "load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| repair of the installed build (300 files, 1.5 GiB) | wall time | CPU time | peak memory | check |"
echo "|---|---|---|---|---|"
for _ in $(seq "$runs"); do
  timed md5sum bash -c "cd '$game' && xargs -a '$work/files' md5sum >/dev/null"
  row md5sum "md5sum of the build" "-"
  for mode in warm full; do
    : >"$cdn/server/access.log"
    args=(repair)
    [ "$mode" = full ] && args=(repair --full)
    if ! timed "$mode" "$orvctl" --launcher "$launcher" --yes "${args[@]}" >"$work/$mode.log" 2>&1; then
      echo "| orvctl ${args[*]} | failed: $(tail -1 "$work/$mode.log") | | | |"
      continue
    fi
    check=$(same_as_v1 && echo "equals the build" || echo "DIFFERS")
    row "$mode" "orvctl ${args[*]}$([ "$mode" = warm ] && echo ' (warm cache)')" \
      "$check, $(fetched_files) files fetched"
  done
done
echo
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
