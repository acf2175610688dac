#!/usr/bin/env bash
# Times the launcher's flows on games of many small files against the peers on the same
# bytes: for each size (default 10^3, 10^4 and 10^5 files of 1-4 KiB, bench/gen_scale_game.py)
# the game is published with orv-publish and served by nginx on loopback (HTTP/1.1), then,
# in rounds that alternate which side goes first:
#   - `orvctl install` into an empty folder, against curl --parallel --parallel-max 5 +
#     md5sum -c of every file, and aria2c (5 at once, MD5 checked) when it is installed;
#   - `orvctl status` of the installed game, and of a launcher with nothing installed yet;
#   - `orvctl repair` (hash cache as the install and an earlier repair left it) and
#     `orvctl repair --full`, against md5sum of every installed file.
# Then a build of a few large files (LARGE_GIB in total, sparse on the server side, so the
# disk holds only the installed copy) is installed and `orvctl status` run right after;
# its peers also include curl + md5sum -c + a sync of every file, as the install syncs.
# Every install must hold its build's files with their MD5s. Prints one Markdown table
# per game: min / median / max of wall time, the median's ratio to the peer named, and
# the largest peak memory.
#
# Usage: bench/scale_bench.sh [DATA_ROOT=/tmp/scaledata]
# Environment: BUILD (default build-bench of this checkout, Release, ORV_BENCH=ON),
#              SIZES (default "1000 10000 100000"; "" for the large build only),
#              RUNS (default 3: rounds per size),
#              LARGE_GIB (default 16; 0 skips the large build), NICE (default 0),
#              ARIA2_MAX (default 10000: aria2c runs only for games of at most this many
#              files; it takes about 16 ms a file here).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/tmp/scaledata}
build=${BUILD:-$here/build-bench}
sizes=${SIZES-1000 10000 100000}
runs=${RUNS:-3}
large_gib=${LARGE_GIB:-16}
nice_level=${NICE:-0}
work=$root/work
mkdir -p "$work"
# A runtime folder of its own: the launcher's single-instance lock lives there, and a
# launcher running elsewhere for this user must not refuse the bench's runs.
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime

if [ ! -x "$build/bin/orvctl" ] || [ ! -x "$build/tools/publish/orv-publish" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
    -DORV_BUILD_TESTS=OFF >/dev/null
  ninja -j2 -C "$build" orvctl orv-publish
fi
publish=$build/tools/publish/orv-publish
orvctl=$build/bin/orvctl
have_aria2=0
command -v aria2c >/dev/null && have_aria2=1

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
http_port=$(free_port)
https_port=$(free_port)
base=http://127.0.0.1:$http_port
cdn=$work/cdn
stop_server() { "$publish" stop "$cdn" >/dev/null 2>&1 || true; }
trap 'stop_server; rm -rf "$runtime"' EXIT

# Folders of earlier runs are moved aside and removed at the end: removing 10^5 files
# takes minutes on a busy disk, and a removal running beside a timed run would slow it.
trash() {
  mkdir -p "$work/trash"
  [ ! -e "$1" ] || mv "$1" "$work/trash/$(date +%s%N)"
}
timed() {  # LABEL COMMAND...: GNU time of one command, appended to $work/t.LABEL
  local label=$1
  shift
  sync
  if ! /usr/bin/time -f "%e %M" -o "$work/time" nice -n "$nice_level" "$@" \
    >"$work/out.$label" 2>&1; then
    echo "$label failed: $(tail -2 "$work/out.$label")" >&2
    return 1
  fi
  cat "$work/time" >>"$work/t.$label"
}
stats() {  # LABEL: "min median max peak-MiB" of the runs of LABEL
  sort -n "$work/t.$1" | awk '{ w[NR] = $1; if ($2 > m) m = $2 }
    END { med = (NR % 2) ? w[(NR + 1) / 2] : (w[NR / 2] + w[NR / 2 + 1]) / 2
          printf "%s %s %s %d\n", w[1], med, w[NR], m / 1024 }'
}
row() {  # LABEL NAME [PEER_LABEL]
  [ -s "$work/t.$1" ] || { echo "| $2 | failed | | | |"; return; }
  local min med max mib ratio=-
  read -r min med max mib < <(stats "$1")
  if [ -n "${3:-}" ] && [ -s "$work/t.$3" ]; then
    ratio=$(awk -v a="$med" -v b="$(stats "$3" | cut -d' ' -f2)" 'BEGIN { printf "%.2f x", a / b }')
  fi
  echo "| $2 | $min / $med / $max s | $ratio | $mib MiB |"
}

publish_game() {  # BUILD_FOLDER: publishes it as the live game and (re)starts the server
  stop_server
  rm -rf "$cdn"
  "$publish" build "$cdn" --game "$1=10077_1_1" --base "$base" >/dev/null
  "$publish" serve "$cdn" --http-port "$http_port" --https-port "$https_port" >/dev/null
}
new_launcher() {  # FOLDER: an empty launcher folder that knows the server
  trash "$1"
  mkdir -p "$1/save"
  printf '{\n\t"GateURLs" : [ "%s/" ]\n}\n' "$base" >"$1/save/setting.json"
}
peer_inputs() {  # BUILD_FOLDER: curl config, aria2c input and md5sum list of the build
  (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$work/files"
  (cd "$1" && xargs -a "$work/files" -d '\n' md5sum) >"$work/md5.txt"
  awk -v b="$base/game/" '{ printf "url = \"%s%s\"\noutput = \"%s\"\n", b, $2, $2 }' \
    "$work/md5.txt" >"$work/curl.cfg"
  awk -v b="$base/game/" '{ printf "%s%s\n  out=%s\n  checksum=md5=%s\n", b, $2, $2, $1 }' \
    "$work/md5.txt" >"$work/aria2.txt"
}
same_as() {  # GAME_FOLDER: every file of the build is in the game with its MD5
  (cd "$1" && md5sum --quiet -c "$work/md5.txt" >/dev/null 2>&1)
}

run_peers() {
  local files
  files=$(wc -l <"$work/files")
  trash "$work/peer"
  mkdir -p "$work/peer"
  timed curl bash -c "cd '$work/peer' && curl -sSf --no-progress-meter --parallel \
    --parallel-max 5 --create-dirs -K '$work/curl.cfg' && md5sum --quiet -c '$work/md5.txt'"
  if [ "$have_aria2" = 1 ] && [ "$files" -le "${ARIA2_MAX:-10000}" ]; then
    trash "$work/peer"
    mkdir -p "$work/peer"
    timed aria2 aria2c -q -d "$work/peer" -i "$work/aria2.txt" -j 5 --check-integrity=true \
      --allow-overwrite=true --auto-file-renaming=false --file-allocation=none
  fi
  trash "$work/peer"
}
run_orvctl_install() {
  new_launcher "$work/launcher"
  trash "$work/game"
  timed install "$orvctl" --launcher "$work/launcher" --yes install --dir "$work/game" &&
    { same_as "$work/game" || echo "install DIFFERS from the build" >&2; }
}
run_checks() {  # status and repairs of the installed game, md5sum of its files
  timed status "$orvctl" --launcher "$work/launcher" status
  new_launcher "$work/empty"
  timed status_new "$orvctl" --launcher "$work/empty" status
  timed repair "$orvctl" --launcher "$work/launcher" --yes repair
  timed repair_full "$orvctl" --launcher "$work/launcher" --yes repair --full
  timed md5sum bash -c "cd '$work/game' && xargs -a '$work/files' -d '\n' md5sum >/dev/null"
}

echo "load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for n in $sizes; do
  game_build=$root/game$n
  [ -d "$game_build" ] || python3 "$here/bench/gen_scale_game.py" "$game_build" "$n"
  echo "publishing the game of $n files ($(date +%T))" >&2
  publish_game "$game_build"
  peer_inputs "$game_build"
  rm -f "$work"/t.*
  for round in $(seq "$runs"); do
    echo "round $round of $runs, $n files ($(date +%T))" >&2
    if [ $((round % 2)) = 1 ]; then
      run_peers
      run_orvctl_install
    else
      run_orvctl_install
      run_peers
    fi
    sleep 2  # the installed files must be older than the hash cache's settling margin
    if [ $((round % 2)) = 1 ]; then run_checks; else
      timed md5sum bash -c "cd '$work/game' && xargs -a '$work/files' -d '\n' md5sum >/dev/null"
      timed repair_full "$orvctl" --launcher "$work/launcher" --yes repair --full
      timed repair "$orvctl" --launcher "$work/launcher" --yes repair
      new_launcher "$work/empty"
      timed status_new "$orvctl" --launcher "$work/empty" status
      timed status "$orvctl" --launcher "$work/launcher" status
    fi
  done
  echo
  echo "| $n files of 1-4 KiB, $runs rounds | wall min / median / max | ratio | peak memory |"
  echo "|---|---|---|---|"
  row install "orvctl install" curl
  row curl "curl --parallel-max 5 + md5sum -c"
  [ -s "$work/t.aria2" ] && row aria2 "aria2c -j 5, MD5 checked" curl
  row status "orvctl status (installed)" md5sum
  row status_new "orvctl status (not installed yet)" md5sum
  row repair "orvctl repair (warm hash cache)" md5sum
  row repair_full "orvctl repair --full" md5sum
  row md5sum "md5sum of every file"
  trash "$work/game"
  trash "$work/launcher"
  trash "$work/empty"
done

if [ "$large_gib" != 0 ]; then
  large=$root/large$large_gib
  if [ ! -d "$large" ]; then
    mkdir -p "$large.tmp"
    for i in 0 1 2 3; do truncate -s "$((large_gib * 256))M" "$large.tmp/big$i.pak"; done
    mv "$large.tmp" "$large"
  fi
  echo "publishing the large build ($(date +%T))" >&2
  publish_game "$large"
  for f in "$cdn"/game/big*.pak; do fallocate -d "$f"; done  # the copies sparse again
  peer_inputs "$large"
  rm -f "$work"/t.*
  run_peers
  # The same peer syncing its files to the disk, as the install does.
  trash "$work/peer"
  mkdir -p "$work/peer"
  timed curl_sync bash -c "cd '$work/peer' && curl -sSf --no-progress-meter --parallel \
    --parallel-max 5 --create-dirs -K '$work/curl.cfg' && md5sum --quiet -c '$work/md5.txt' &&
    find . -type f -exec sync {} +"
  trash "$work/peer"
  run_orvctl_install
  timed status "$orvctl" --launcher "$work/launcher" status
  echo
  echo "| 4 files, $large_gib GiB in total | wall | ratio | peak memory |"
  echo "|---|---|---|---|"
  row install "orvctl install" curl
  row install "orvctl install, against the peer that syncs" curl_sync
  row curl "curl --parallel-max 5 + md5sum -c"
  row curl_sync "curl --parallel-max 5 + md5sum -c + sync" curl
  [ -s "$work/t.aria2" ] && row aria2 "aria2c -j 5, MD5 checked" curl
  row status "orvctl status right after the install"
  trash "$work/game"
  trash "$work/launcher"
fi
echo "removing the folders of the runs ($(date +%T))" >&2
rm -rf "$work/trash"
echo
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
