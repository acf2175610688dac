#!/usr/bin/env python3
"""Start of launcher.exe to its main window first painted, offscreen and without the web
view, against the bare Qt window of bench/ui (orv-bare-window, which ends after its first
paint). The launcher's window counts as painted when the automation socket has answered a
picture of it (the window drawn by its widgets); the clock runs from just before the
process starts. Prints the median of RUNS starts of each, in milliseconds.

    bench/ui_main_start.py [BUILD_DIR] [RUNS]   # the peer needs a build with -DORV_BENCH=ON
"""
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time


def ask(sock_file, request):
    sock_file.write(json.dumps(request) + "\n")
    sock_file.flush()
    return json.loads(sock_file.readline())


def launcher_start(exe, work):
    folder = tempfile.mkdtemp(dir=work)
    os.makedirs(os.path.join(folder, "save"))
    shutil.copy(exe, os.path.join(folder, "launcher.exe"))
    closed = "http://127.0.0.1:1/"
    with open(os.path.join(folder, "save", "setting.json"), "w") as out:
        json.dump({"GateURLs": [closed], "TrackURL": closed, "AttributionURL": closed,
                   "IpEchoURL": closed}, out)
    runtime = tempfile.mkdtemp(dir=work)
    os.chmod(runtime, 0o700)
    path = os.path.join(runtime, "automation.sock")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, ORV_AUTOMATION=path,
               XDG_DATA_HOME=os.path.join(work, "data"), QT_QPA_PLATFORM="offscreen")
    picture = os.path.join(runtime, "first.png")
    start = time.monotonic()
    process = subprocess.Popen([os.path.join(folder, "launcher.exe")], cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            try:
                sock = socket.socket(socket.AF_UNIX)
                sock.connect(path)
                break
            except OSError:
                sock.close()
                if process.poll() is not None:
                    raise RuntimeError("launcher.exe ended (code %d) before its automation "
                                       "socket opened" % process.returncode)
                if time.monotonic() - start > 60:
                    raise RuntimeError("no automation socket after 60 s")
                time.sleep(0.001)
        sock_file = sock.makefile("rw")
        while not any(w["class"] == "Launcher" and w["visible"]
                      for w in ask(sock_file, {"cmd": "windows"})["windows"]):
            time.sleep(0.001)
        if not ask(sock_file, {"cmd": "save", "window": "Launcher", "path": picture})["ok"]:
            raise RuntimeError("no picture of the main window")
        elapsed = (time.monotonic() - start) * 1000
        sock_file.close()
        sock.close()
        return elapsed
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=30)


def bare_start(exe):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    subprocess.run([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return (time.monotonic() - start) * 1000


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-bench")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    launcher = os.path.join(build, "bin", "launcher.exe")
    bare = os.path.join(build, "bin", "orv-bare-window")
    for program in (launcher, bare):
        if not os.access(program, os.X_OK):
            sys.exit("ui_main_start: %s missing (build launcher and, with -DORV_BENCH=ON, "
                     "orv-bare-window)" % program)
    with tempfile.TemporaryDirectory() as work:
        ours = [launcher_start(launcher, work) for _ in range(runs)]
    peer = [bare_start(bare) for _ in range(runs)]
    print("main window first painted, median of %d starts (offscreen, no web view):" % runs)
    print("  launcher.exe main window: %.0f ms (goal <= 300 ms: %s)" %
          (statistics.median(ours), "met" if statistics.median(ours) <= 300 else "NOT met"))
    print("  bare Qt window:           %.0f ms" % statistics.median(peer))


if __name__ == "__main__":
    main()
