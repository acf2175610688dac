#!/usr/bin/env bash
# Times our diff generator and both appliers against bsdiff/bspatch and xdelta3 on
# the generated patch pair; prints a Markdown table (wall and CPU seconds, peak resident
# memory, output size). Compare CPU times when the machine is busy. Peers come from bench/setup.
#
# Usage: bench/patch_bench.sh [DATA_ROOT=/tmp/perfdata] [MiB=300]
# Environment: BUILD (default: build-tools of this checkout, configured Release),
#              SKIP_BSDIFF=1 to leave out bsdiff's diff (8 to 25 minutes on 300 MiB; an
#              earlier bs.patch in the work folder is still applied),
#              APPLY_ONLY=1 to time only the appliers on the patches of an earlier run,
#              BASE=<build folder> to time that build's appliers too, in the same run,
#              ROUNDS=N to run the appliers N times, alternating, and report the median
#              wall and CPU times of each (default 1).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/tmp/perfdata}
mib=${2:-300}
build=${BUILD:-$here/build-tools}
old=$root/patch/old_${mib}M.bin
new=$root/patch/new_${mib}M.bin
work=$root/patch/work_${mib}M
mkdir -p "$work"

if [ ! -f "$old" ] || [ ! -f "$new" ]; then
  python3 "$here/../shared/bench-data/gen_patch_pair.py" "$root" "$mib"
fi
if [ ! -x "$build/tools/diff/orv-diff" ] || [ ! -x "$build/tools/diff/orv-apply" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  ninja -j2 -C "$build" orv-diff orv-apply
fi

rounds=${ROUNDS:-1}
rm -f "$work"/row.*
names=()
declare -A row_of=()

# measure NAME OUTPUT COMMAND...: one timing, kept for NAME's row; the output file is
# checked when it is a new file.
measure() {
  local name=$1 output=$2
  shift 2
  if [ -z "${row_of[$name]+set}" ]; then
    row_of[$name]=${#names[@]}
    names+=("$name")
  fi
  local row=$work/row.${row_of[$name]}
  sync
  if ! /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr"; then
    echo "failed: $(tail -1 "$work/stderr")" >"$row.failed"
    return
  fi
  read -r secs user sys kb <"$work/time"
  local check=""
  case $name in
    apply*) cmp -s "$output" "$new" && check=" (matches)" || check=" (DIFFERS)" ;;
  esac
  echo "$secs $(awk "BEGIN { print $user + $sys }") $((kb / 1024)) $(stat -c %s "$output")$check" >>"$row"
}

# median COLUMN FILE
median() { cut -d' ' -f"$1" "$2" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

print_rows() {
  echo "| work | wall time | CPU time | peak memory | output bytes |"
  echo "|---|---|---|---|---|"
  local i
  for i in "${!names[@]}"; do
    local row=$work/row.$i
    if [ -f "$row.failed" ]; then
      echo "| ${names[$i]} | $(cat "$row.failed") | | | |"
      continue
    fi
    local peak
    peak=$(cut -d' ' -f3 "$row" | sort -n | tail -1)
    echo "| ${names[$i]} | $(median 1 "$row") s | $(median 2 "$row") s | $peak MiB | $(tail -1 "$row" | cut -d' ' -f4-) |"
  done
  [ "$rounds" -gt 1 ] && echo && echo "Medians of $rounds alternating rounds of the appliers; peak memory is the largest."
  rm -f "$work"/row.*
}

if [ "${APPLY_ONLY:-0}" != 1 ]; then
  measure "diff: orv-diff" "$work/orv.patch" "$build/tools/diff/orv-diff" "$old" "$new" "$work/orv.patch"
  if [ "${SKIP_BSDIFF:-0}" != 1 ]; then
    measure "diff: bsdiff" "$work/bs.patch" bsdiff "$old" "$new" "$work/bs.patch"
  fi
  measure "diff: xdelta3 -e" "$work/x.vcdiff" xdelta3 -e -f -s "$old" "$new" "$work/x.vcdiff"
fi
for _ in $(seq "$rounds"); do
  measure "apply: ApplyPatch" "$work/out1" "$build/tools/diff/orv-apply" "$old" "$work/out1" "$work/orv.patch"
  measure "apply: ApplyPatchInMemory" "$work/out2" "$build/tools/diff/orv-apply" --in-memory "$old" "$work/out2" "$work/orv.patch"
  if [ -n "${BASE:-}" ]; then
    measure "apply: ApplyPatch (base)" "$work/out1" "$BASE/tools/diff/orv-apply" "$old" "$work/out1" "$work/orv.patch"
    measure "apply: ApplyPatchInMemory (base)" "$work/out2" "$BASE/tools/diff/orv-apply" --in-memory "$old" "$work/out2" "$work/orv.patch"
  fi
  if [ -f "$work/bs.patch" ]; then
    measure "apply: bspatch" "$work/out3" bspatch "$old" "$work/out3" "$work/bs.patch"
  fi
  measure "apply: xdelta3 -d" "$work/out4" xdelta3 -d -f -s "$old" "$work/x.vcdiff" "$work/out4"
  rm -f "$work"/out1 "$work"/out2 "$work"/out3 "$work"/out4
done
print_rows
