"""The demo's window part without a display: drives the launcher's main window through
its automation socket, offscreen, from a fresh launcher folder to the installed and
started game, saving a picture of each step.
Usage: demo_window.py WORK_FOLDER LAUNCHER_EXE BASE_URL
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshots import Launcher, game_button_ready  # noqa: E402


def system_language(work, exe, base):
    """The language index a first start in the global channel takes from the system's
    locale: a launcher started once in a folder of its own writes it."""
    probe = Launcher(work, exe, base, None, None, channel="Global")
    probe.stop()
    with open(os.path.join(probe.folder, "save", "EnvConfig.json")) as settings:
        return json.load(settings).get("languageType", 0)


def main():
    work, exe, base = sys.argv[1:4]
    shots = os.path.join(work, "window")
    os.makedirs(shots, exist_ok=True)
    # A limited speed, so the download page can be seen, in the system's language.
    settings = {"languageType": system_language(work, exe, base), "gamePath": "",
                "closeToHide": False, "autoUpdate": True, "downloadLimit": True,
                "downloadSpeed": 4000, "predlcLimit": False, "predlcSpeed": 4096,
                "automaticStart": False}
    launcher = Launcher(work, exe, base, None, settings, channel="Global")
    ui = launcher.ui
    step = [0]

    def save(name, window="Launcher"):
        step[0] += 1
        path = os.path.join(shots, "%02d-%s.png" % (step[0], name))
        ui.save(path, window)
        print("demo: window step %d: %s (%s)" % (step[0], name, path), flush=True)

    game = os.path.join(launcher.folder, "Orvanta Game")
    try:
        game_button_ready(ui, "STRING_GET_GAME")
        save("nothing-installed")
        ui.must("click", window="Launcher", control="btn_game")
        ui.wait("the download", lambda: ui.read("Launcher", "tab_assets").get("value") == 2 and
                (ui.read("Launcher", "progress", **{"in": "tab_asset_download"}).get("value") or 0) > 0,
                timeout=120)
        save("downloading")
        ui.wait("the game client", lambda: os.path.exists(os.path.join(game, "argv.txt")),
                timeout=600)
        save("installed-and-started")
        print("demo: the window installed the game into %s and started it" % game)
    finally:
        launcher.stop()
        # The stopped launcher's game client has ended by its control file.
        time.sleep(0.5)


if __name__ == "__main__":
    main()
