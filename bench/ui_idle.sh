#!/bin/sh
# Idle CPU of a running launcher.exe with its main window shown, offscreen: the launcher
# is started in a fresh folder with a private runtime folder, left to settle, and its
# user + system CPU time is read from /proc before and after a quiet interval. Goal: at
# most 1 % of one core. Then its memory at rest (RSS and PSS).
#
#   bench/ui_idle.sh [BUILD_DIR] [SECONDS] [SETTLE_SECONDS]
#
# BUILD_DIR defaults to build, SECONDS to 10, SETTLE_SECONDS to 3. Without network the
# first flow fails quickly and the launcher rests, which is the idle case measured.
set -eu
build=${1:-build}
seconds=${2:-10}
settle=${3:-3}
ninja -C "$build" -j2 launcher >/dev/null

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -m 700 "$work/runtime"
cp "$build/bin/launcher.exe" "$work/launcher.exe"
XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen "$work/launcher.exe" \
    >"$work/out.log" 2>&1 &
pid=$!
sleep "$settle"
kill -0 "$pid" 2>/dev/null || { echo "launcher.exe ended early:"; cat "$work/out.log"; exit 1; }

# utime and stime are fields 14 and 15 of /proc/<pid>/stat, in clock ticks; the
# command name in field 2 has no spaces here ("launcher.exe").
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# The same per thread: the UI thread is the process's first (its tid is the pid).
thread_ticks() { for t in /proc/$pid/task/*; do echo "${t##*/} $(awk '{ print $14 + $15 }' "$t/stat")"; done; }
hz=$(getconf CLK_TCK)
thread_ticks >"$work/threads.before"
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
thread_ticks >"$work/threads.after"

awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
    cpu = (a - b) / hz; wall = e - s; share = 100 * cpu / wall;
    printf "launcher.exe idle: %.2f s CPU in %.1f s wall = %.2f %% of one core (goal <= 1 %%): %s\n",
           cpu, wall, share, share <= 1 ? "met" : "NOT met";
}'
# Threads that used CPU in the interval (the UI thread marked).
join "$work/threads.before" "$work/threads.after" | awk -v pid="$pid" -v hz="$hz" -v s="$start" \
    -v e="$end" '{ share = 100 * ($3 - $2) / hz / (e - s);
        if (share > 0) printf "  thread %s%s: %.2f %%\n", $1, ($1 == pid ? " (UI)" : ""), share }'
# Memory at rest: resident set and proportional set (shared pages counted by their share).
awk '/^Rss:/ { rss = $2 } /^Pss:/ { pss = $2 } END {
    printf "launcher.exe at rest: RSS %.1f MiB, PSS %.1f MiB\n", rss / 1024, pss / 1024 }' \
    "/proc/$pid/smaps_rollup"
