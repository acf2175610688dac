#!/bin/sh
# Long run of the kill-and-restart test of the game update: orvctl is killed with
# SIGKILL at POINTS random moments of the download and the apply and restarted each
# time; the game folder must end equal to the build and no kill may leave a state
# reported as up to date while a file differs.
#
#   bench/kill_restart.sh [BUILD_DIR] [POINTS] [SEED]
#
# BUILD_DIR defaults to build, POINTS to 40, SEED to the current time (printed, and
# repeated by passing it again).
set -eu
build=${1:-build}
points=${2:-40}
seed=${3:-$(date +%s)}
ninja -C "$build" -j2 integration_update orvctl
echo "kill points: $points, seed: $seed"
ORV_KILL_POINTS=$points ORV_KILL_SEED=$seed \
    "$build/tests/integration_update" --gtest_filter='KillRestart*'
