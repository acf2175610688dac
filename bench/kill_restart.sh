#!/bin/sh
# Long run of the kill-and-restart tests: orvctl (or the replacement run) is killed with
# SIGKILL at POINTS random moments of each phase and restarted each time:
#   - the game update's download and apply;
#   - the launcher's own update (download, install and staging) and the replacement run
#     that installs the staged files;
#   - the update that takes over a pre-downloaded next version (whole, or cut off);
#   - the publisher: orv-publish build of two builds in turn into one tree, killed while
#     orvctl installs from that tree (served by nginx) in a loop, and alone, with the
#     served tree read back after every kill.
# Each folder must end equal to its build, and no kill may leave a state reported as up
# to date while a file differs; every install during the publisher's kills ends equal to
# one of the two builds or fails with a message, and the served tree is always one of
# the two trees whole.
#
#   bench/kill_restart.sh [BUILD_DIR] [POINTS] [SEED]
#
# BUILD_DIR defaults to build, POINTS (per phase) to 40, SEED to the current time
# (printed, and repeated by passing it again).
set -eu
build=${1:-build}
points=${2:-40}
seed=${3:-$(date +%s)}
ninja -C "$build" -j2 integration_update integration_publish orvctl orv-publish
echo "kill points: $points, seed: $seed"
# Loopback only, as in CI: nothing the tests start reaches beyond 127.0.0.1.
ORV_KILL_POINTS=$points ORV_KILL_SEED=$seed \
    "$(dirname "$0")/../tests/e2e/loopback-only" \
    "$build/tests/integration_update" --gtest_filter='KillRestart*'
ORV_KILL_POINTS=$points ORV_KILL_SEED=$seed \
    "$(dirname "$0")/../tests/e2e/loopback-only" \
    "$build/tests/integration_publish" --gtest_filter='PublishKill*'
