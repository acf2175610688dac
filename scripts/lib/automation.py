"""The launcher's automation socket from a script: one JSON request per line, one
answer per line (uikit/README.md). Every wait polls with a deadline."""
import json
import os
import socket
import time


class AutomationError(RuntimeError):
    pass


class Automation:
    def __init__(self, path, timeout=30.0):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.monotonic() > deadline:
                    raise AutomationError("no automation socket at " + path)
                time.sleep(0.1)
        self.sock.settimeout(20)
        self.file = self.sock.makefile("rw", encoding="utf-8", newline="\n")

    def close(self):
        self.file.close()
        self.sock.close()

    def ask(self, cmd, **args):
        args["cmd"] = cmd
        self.file.write(json.dumps(args) + "\n")
        self.file.flush()
        line = self.file.readline()
        if not line:
            raise AutomationError("the launcher closed the socket")
        return json.loads(line)

    def must(self, cmd, **args):
        answer = self.ask(cmd, **args)
        if not answer.get("ok"):
            raise AutomationError("%s %s: %s" % (cmd, args, answer.get("error")))
        return answer

    def read(self, window, control, **args):
        return self.ask("read", window=window, control=control, **args)

    def windows(self):
        return self.must("windows")["windows"]

    def visible(self, window_class):
        return any(w["class"] == window_class and w["visible"] for w in self.windows())

    def wait(self, what, predicate, timeout=60.0):
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() > deadline:
                raise AutomationError("timed out waiting for " + what)
            time.sleep(0.05)

    def wait_text(self, window, control, text_id, timeout=60.0, **args):
        self.wait("%s/%s = %s" % (window, control, text_id),
                  lambda: self.read(window, control, **args).get("textId") == text_id, timeout)

    def wait_window(self, window_class, shown=True, timeout=60.0):
        self.wait("window %s %s" % (window_class, "shown" if shown else "gone"),
                  lambda: self.visible(window_class) == shown, timeout)

    def save(self, path, window=None):
        args = {"path": os.path.abspath(path)}
        if window is not None:
            args["window"] = window
        self.must("save", **args)
