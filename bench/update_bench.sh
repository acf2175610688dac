#!/usr/bin/env bash
# Times a patched game update with the front end against the peer pair on the same change:
# the generated build (v1) and a second version (v2, bench/gen_update_build.py: its two
# large files changed like the 300 MiB patch pair, 20 small files replaced whole) are
# published with orv-publish (patches on) and served by nginx on loopback (HTTP/1.1);
# orvctl installs v1, then `orvctl update` to v2 is timed (download + apply). The peer:
# `curl --parallel --parallel-max 5` fetching xdelta3 patches (xdelta3 -e -s old new) and
# the changed whole files, then `xdelta3 -d` applying them; also the same peer checking its
# results' MD5s (md5sum -c) and, on top, syncing them to the disk, as the update does. Checks that both results equal
# v2 and that the update fetched only the patches, the changed whole files and the small
# version records (nginx access log). Prints Markdown tables.
#
# Usage: bench/update_bench.sh [DATA_ROOT=/tmp/perfdata]
# Environment: BUILD (default build-bench of this checkout, Release, ORV_BENCH=ON),
#              RUNS (default 2: timed runs of each side, alternating which goes first; the
#              game folder is put back to v1 between runs), NICE (default 0: nice level of
#              the commands), REUSE (1: keep the publication, the installed v1 and the peer's
#              inputs of the last run of this script instead of making them again).
# Before each timed command the page cache is written back and, where this user may,
# dropped, so both sides start from the same cold cache (otherwise the side that runs
# second finds the other's reads cached, or the memory the other freed).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/tmp/perfdata}
build=${BUILD:-$here/build-bench}
runs=${RUNS:-2}
nice_level=${NICE:-0}
v1=$root/build
work=$root/update
v2=$work/v2
cdn=$work/cdn
launcher=$work/launcher
game=$work/game
peer=$work/peer
mkdir -p "$work"

if [ "$(find "$v1" -type f 2>/dev/null | wc -l)" -ne 300 ]; then
  python3 "$here/../shared/bench-data/gen_data.py" "$root"
fi
if [ ! -s "$work/changes.txt" ] || [ ! -d "$v2" ]; then
  rm -rf "$v2"
  python3 "$here/bench/gen_update_build.py" "$v1" "$v2" >"$work/changes.tmp"
  mv "$work/changes.tmp" "$work/changes.txt"
fi
if [ ! -x "$build/bin/orvctl" ] || [ ! -x "$build/tools/publish/orv-publish" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
    -DORV_BUILD_TESTS=OFF >/dev/null
  ninja -j2 -C "$build" orvctl orv-publish
fi
publish=$build/tools/publish/orv-publish
orvctl=$build/bin/orvctl

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
reuse=0
if [ "${REUSE:-0}" = 1 ] && [ -s "$work/ports" ] && [ -d "$work/launcher.v1" ]; then
  reuse=1
  read -r http_port https_port <"$work/ports"
else
  rm -f "$work/ports"
  http_port=$(free_port)
  https_port=$(free_port)
fi
base=http://127.0.0.1:$http_port
serve() { "$publish" serve "$cdn" --http-port "$http_port" --https-port "$https_port" >/dev/null; }
stop_server() { "$publish" stop "$cdn" >/dev/null 2>&1 || true; }
trap stop_server EXIT
timed() {  # LABEL COMMAND...: GNU time of one command (wall, user, sys, peak KiB)
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.$label" nice -n "$nice_level" "$@"
}
log_bytes() {  # sum of the body bytes in nginx's access log, optionally of paths matching $1
  awk -v pat="${1:-}" '$7 ~ pat { s += $10 } END { printf "%d\n", s }' "$cdn/server/access.log"
}

cold_cache() {  # writes dirty pages back and drops the page cache when allowed
  sync
  if [ -w /proc/sys/vm/drop_caches ]; then echo 1 >/proc/sys/vm/drop_caches 2>/dev/null || true; fi
}

if [ "$reuse" = 0 ]; then
# Publish v1 and install it; then publish v2 with patches from v1 (not timed).
echo "publishing v1, installing it with orvctl ($(date +%T))" >&2
stop_server
rm -rf "$cdn" "$launcher" "$game" "$peer"
mkdir -p "$launcher/save"
printf '{\n\t"GateURLs" : [ "%s/" ]\n}\n' "$base" >"$launcher/save/setting.json"
"$publish" build "$cdn" --game "$v1=10077_1_1" --base "$base" >/dev/null
serve
"$orvctl" --launcher "$launcher" --yes install --dir "$game" >"$work/install.log" 2>&1
stop_server
echo "publishing v2 with patches ($(date +%T))" >&2
timed publish "$publish" build "$cdn" --game "$v2=10077_1_2" --game-old "$v1=10077_1_1" \
  --base "$base" >/dev/null
read -r pub_secs _ <"$work/time.publish"

# The peer's inputs: xdelta3 patches of the patched files, the changed whole files.
echo "making the xdelta3 patches ($(date +%T))" >&2
mkdir -p "$peer/files" "$peer/dl"
: >"$peer/curl.cfg"
: >"$peer/apply.sh"
expected=0
# apply.sh is written with its own quoting and command substitutions, run later.
# shellcheck disable=SC2016
while read -r kind rel; do
  mkdir -p "$(dirname "$peer/files/$rel")"
  if [ "$kind" = patch ]; then
    nice -n "$nice_level" xdelta3 -e -f -s "$v1/$rel" "$v2/$rel" "$peer/files/$rel.xd"
    printf 'url = "%s/peer/%s.xd"\noutput = "%s.xd"\n' "$base" "$rel" "$rel" >>"$peer/curl.cfg"
    printf 'mkdir -p "$(dirname "out/%s")" && xdelta3 -d -f -s "%s/%s" "dl/%s.xd" "out/%s"\n' \
      "$rel" "$v1" "$rel" "$rel" "$rel" >>"$peer/apply.sh"
    patch_file=$cdn/game/patchs/10077_1_1/$rel.patch
    expected=$((expected + $(stat -c %s "$patch_file")))
  else
    ln -f "$v2/$rel" "$peer/files/$rel"
    printf 'url = "%s/peer/%s"\noutput = "%s"\n' "$base" "$rel" "$rel" >>"$peer/curl.cfg"
    printf 'mkdir -p "$(dirname "out/%s")" && mv "dl/%s" "out/%s"\n' "$rel" "$rel" "$rel" \
      >>"$peer/apply.sh"
    expected=$((expected + $(stat -c %s "$v2/$rel")))
  fi
done <"$work/changes.txt"
xd_bytes=$(find "$peer/files" -name '*.xd' -printf '%s\n' | awk '{ s += $1 } END { print s }')
orv_patch_bytes=$(find "$cdn/game/patchs" -name '*.patch' -size +1k -printf '%s\n' |
  awk '{ s += $1 } END { print s }')
ln -sfn "$peer/files" "$cdn/peer"
serve

# Copies of what the update changes in the game and launcher folders, to go back to v1.
rm -rf "$work/launcher.v1"
cp -a "$launcher" "$work/launcher.v1"
(cd "$game" && find . -type f ! -path './data/*' ! -path './maps/*' ! -path './bin/*' \
  ! -path './config/*' -print0 | tar --null -T - -cf "$work/game-extra.v1.tar")
echo "$xd_bytes $orv_patch_bytes $expected" >"$work/sizes"
echo "$http_port $https_port" >"$work/ports"
else
  echo "reusing the publication and the peer's inputs of the last run ($(date +%T))" >&2
  read -r pub_secs _ <"$work/time.publish"
  read -r xd_bytes orv_patch_bytes expected <"$work/sizes"
  serve
fi
reset_to_v1() {
  rm -rf "$launcher"
  cp -a "$work/launcher.v1" "$launcher"
  while read -r _ rel; do cp "$v1/$rel" "$game/$rel"; done <"$work/changes.txt"
  (cd "$game" && tar -xf "$work/game-extra.v1.tar")
  sync
}
same_as_v2() {  # FOLDER: every file of v2 is in FOLDER byte for byte
  (cd "$v2" && find . -type f -print0 | xargs -0 -I{} cmp -s {} "$1/{}")
}
peer_out_ok() {
  while read -r _ rel; do cmp -s "$v2/$rel" "$peer/out/$rel" || return 1; done <"$work/changes.txt"
}
row() {  # LABEL NAME CHECK
  local secs user sys kb
  read -r secs user sys kb <"$work/time.$1"
  echo "$secs" >>"$work/walls.$1"
  echo "| $2 | $secs s | $(awk "BEGIN { print $user + $sys }") s | $((kb / 1024)) MiB | $3 |"
}

echo "load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| patched update of the build (v1 -> v2) | wall time | CPU time | peak memory | check |"
echo "|---|---|---|---|---|"
# The results' MD5s, for the peer that checks what it wrote as the update does.
if [ ! -s "$peer/md5.txt" ]; then
  while read -r _ rel; do
    echo "$(md5sum <"$v2/$rel" | cut -d' ' -f1)  out/$rel"
  done <"$work/changes.txt" >"$peer/md5.tmp"
  mv "$peer/md5.tmp" "$peer/md5.txt"
fi
run_peer() {  # [check|durable]: "check" also checks the results' MD5s; "durable" then
  # also syncs each result to the disk (the update syncs a file before it moves it in)
  local fetch_apply="cd dl && curl -sSf --no-progress-meter --parallel --parallel-max 5 --create-dirs -K ../curl.cfg && cd .. && bash apply.sh"
  local label="curl --parallel-max 5 + xdelta3 -d"
  if [ -n "${1:-}" ]; then
    fetch_apply="$fetch_apply && md5sum --quiet -c md5.txt"
    label="$label + md5sum -c"
  fi
  if [ "${1:-}" = durable ]; then
    fetch_apply="$fetch_apply && find out -type f -exec sync {} +"
    label="$label + sync"
  fi
  : >"$cdn/server/access.log"
  rm -rf "$peer/dl" "$peer/out"
  mkdir -p "$peer/dl" "$peer/out"
  cold_cache
  (cd "$peer" && timed "peer${1:-}" bash -c "$fetch_apply")
  peer_fetched=$(log_bytes)
  check=$(peer_out_ok && echo "equals v2, $peer_fetched B fetched" || echo "DIFFERS")
  row "peer${1:-}" "$label" "$check"
}
run_orvctl() {  # RUN
  reset_to_v1
  : >"$cdn/server/access.log"
  cold_cache
  if ! timed orvctl "$orvctl" --launcher "$launcher" --yes update >"$work/update.log" 2>&1; then
    echo "| orvctl update | failed: $(tail -1 "$work/update.log") | | | |"
    return
  fi
  fetched=$(log_bytes)
  fetched_patch=$(log_bytes '/patchs/')
  check=$(same_as_v2 "$game" && echo "equals v2" || echo "DIFFERS")
  row orvctl "orvctl update" "$check, $fetched B fetched ($fetched_patch B of patches)"
  cp "$cdn/server/access.log" "$work/access.orvctl.$1.log"
  cp "$launcher/save/dltrace.log" "$work/dltrace.$1.log" 2>/dev/null || true
}
median() {  # LABEL: the median wall time of the rows of LABEL
  sort -n "$work/walls.$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
rm -f "$work"/walls.*
for run in $(seq "$runs"); do
  if [ $((run % 2)) = 1 ]; then
    run_peer
    run_peer check
    run_peer durable
    run_orvctl "$run"
  else
    run_orvctl "$run"
    run_peer durable
    run_peer check
    run_peer
  fi
done
echo
orv_median=$(median orvctl)
for peer_label in peer peercheck peerdurable; do
  peer_median=$(median "$peer_label")
  echo "median wall time: orvctl update $orv_median s, $peer_label $peer_median s," \
    "ratio $(awk "BEGIN { printf \"%.2f\", $orv_median / $peer_median }")"
done
echo
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "publish v2 with patches: $pub_secs s; orv-diff patches $orv_patch_bytes B, xdelta3 patches $xd_bytes B"
echo "expected fetch (orv patches of the patched files + changed whole files): $expected B"
echo "orvctl requests of the last run (path, status, bytes) beyond the changed files:"
awk '{ print $7, $9, $10 }' "$work/access.orvctl.$runs.log" | grep -v '/patchs/' |
  sort | uniq -c | sort -rn | head -30
