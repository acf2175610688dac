#!/usr/bin/env python3
"""Time from SIGTERM to exit of many launchers started at once.

Starts COUNT copies of BUILD/bin/launcher.exe together, each in fresh launcher, data
and runtime folders with its automation socket, sends each SIGTERM as soon as its
socket answers, and prints how long each took to exit (min/median/max over all rounds,
and how many took more than a second).

Everything runs in a network namespace of its own where only loopback is up. The
network the launchers see is one of:
  silent    a private resolver configuration naming a resolver on loopback that takes
            every query and never answers (the default; a dead or overloaded network)
  loopback  no resolver at all: every name fails at once

    bench/quit_time.py [BUILD_DIR] [--count 16] [--rounds 3] [--network silent]
                       [--limit 60]

A launcher still running LIMIT seconds after its SIGTERM is killed and counted at LIMIT.
"""
import argparse
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time


def parse():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build-ci-san")
    parser.add_argument("--count", type=int, default=16)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--network", choices=["silent", "loopback"], default="silent")
    parser.add_argument("--limit", type=float, default=60.0,
                        help="seconds after SIGTERM before a launcher is killed")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    return parser.parse_args()


def enter_namespace(args):
    """Re-runs this script in a namespace with only loopback and, for `silent`, a
    resolver configuration of its own bound over /etc/resolv.conf."""
    work = tempfile.mkdtemp(prefix="quit-time-")
    resolv = os.path.join(work, "resolv.conf")
    with open(resolv, "w") as out:
        # One attempt with a long time-out: a name lookup hangs for the whole run.
        out.write("nameserver 127.0.0.1\noptions timeout:30 attempts:1\n")
    flags = ["-n", "-m", "--propagation", "private"]
    if os.getuid() != 0:
        flags.insert(0, "-r")
    setup = "ip link set lo up"
    if args.network == "silent":
        setup += " && mount --bind \"$0\" /etc/resolv.conf"
    command = [sys.executable, os.path.abspath(__file__), args.build, "--inside",
               "--count", str(args.count), "--rounds", str(args.rounds),
               "--network", args.network, "--limit", str(args.limit)]
    try:
        return subprocess.call(["unshare", *flags, "sh", "-c", setup + ' && shift && exec "$@"',
                                resolv, "--", *command])
    finally:
        shutil.rmtree(work, ignore_errors=True)


def silent_resolver():
    """A UDP socket on the resolver's port that is never read: queries are taken and
    never answered (no port-unreachable either)."""
    resolver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    resolver.bind(("127.0.0.1", 53))
    return resolver


def socket_answers(path):
    try:
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        client.settimeout(0.5)
        client.connect(path)
        client.sendall(b'{"cmd":"ping","id":1}\n')
        answer = client.recv(256)
        client.close()
        return b'"ok":true' in answer
    except OSError:
        return False


def one_round(exe, count, base, limit):
    launchers = []
    for index in range(count):
        folder = os.path.join(base, "l%02d" % index)
        for sub in ("launcher", "data", "run"):
            os.makedirs(os.path.join(folder, sub), mode=0o700)
        target = os.path.join(folder, "launcher", "launcher.exe")
        shutil.copy2(exe, target)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                   XDG_DATA_HOME=os.path.join(folder, "data"),
                   XDG_RUNTIME_DIR=os.path.join(folder, "run"),
                   ORV_AUTOMATION=os.path.join(folder, "run", "automation.sock"))
        launchers.append({"exe": target, "env": env, "socket": env["ORV_AUTOMATION"]})
    for launcher in launchers:
        launcher["process"] = subprocess.Popen(
            [launcher["exe"]], env=launcher["env"], cwd=os.path.dirname(launcher["exe"]),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 120
    waiting = list(launchers)
    while waiting and time.monotonic() < deadline:
        for launcher in list(waiting):
            if launcher["process"].poll() is not None:
                waiting.remove(launcher)
                launcher["failed"] = "ended before its socket answered"
            elif socket_answers(launcher["socket"]):
                launcher["term"] = time.monotonic()
                launcher["process"].send_signal(signal.SIGTERM)
                waiting.remove(launcher)
        time.sleep(0.01)
    times = []
    for launcher in launchers:
        process = launcher["process"]
        if "term" not in launcher:
            process.kill()
            process.wait()
            print("  a launcher %s" % launcher.get("failed", "never answered"), file=sys.stderr)
            continue
        # Exit times are measured by polling, so they are late by at most 10 ms. One
        # still running after the limit is killed and counted at the limit.
        while process.poll() is None and time.monotonic() - launcher["term"] < limit:
            time.sleep(0.005)
        ended = time.monotonic()
        if process.poll() is None:
            process.kill()
            process.wait()
            ended = launcher["term"] + limit
        times.append(ended - launcher["term"])
    return times


def main():
    args = parse()
    if not args.inside:
        return enter_namespace(args)
    exe = os.path.join(os.path.abspath(args.build), "bin", "launcher.exe")
    if not os.access(exe, os.X_OK):
        print("quit_time: %s missing" % exe, file=sys.stderr)
        return 1
    resolver = silent_resolver() if args.network == "silent" else None
    every = []
    for round_index in range(args.rounds):
        base = tempfile.mkdtemp(prefix="quit-time-round-")
        try:
            times = one_round(exe, args.count, base, args.limit)
        finally:
            shutil.rmtree(base, ignore_errors=True)
        every.extend(times)
        print("round %d: %s" % (round_index + 1, " ".join("%.2f" % t for t in sorted(times))))
    if resolver is not None:
        resolver.close()
    if not every:
        return 1
    slow = sum(1 for t in every if t > 1.0)
    killed = sum(1 for t in every if t >= args.limit)
    print("%d launchers at once, %d rounds, network %s: exit after SIGTERM min %.2f s, "
          "median %.2f s, max %.2f s; %d of %d above 1 s, %d still running after %g s"
          % (args.count, args.rounds, args.network, min(every), statistics.median(every),
             max(every), slow, len(every), killed, args.limit))
    return 0


if __name__ == "__main__":
    sys.exit(main())
