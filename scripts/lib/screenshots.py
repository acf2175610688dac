"""Drives the real launcher through its automation socket and saves a PNG of every
window and state, per language (scripts/screenshots sets up the content and server).
Usage: screenshots.py OUT_FOLDER WORK_FOLDER LAUNCHER_EXE PUBLISH_EXE CDN HTTP_PORT HTTPS_PORT
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from automation import Automation  # noqa: E402

LANGUAGES = ["en", "de", "ru", "zh_TW", "ja", "th", "ar"]

# What each picture shows, by its name without the language.
SHOTS = {
    "main-setup": "nothing installed: the install folder, the game button offers the installation",
    "main-setup-hover": "the same with the pointer on the game button (hot state)",
    "setup-path": "the install-path window: folder, space needed and free",
    "optionsbox-close": "the first close: hide to the tray or exit (composed, owner behind)",
    "main-download": "the installation downloading: sizes, time left, speed, pause button, "
                     "the game button disabled",
    "main-download-paused": "the same after pause: \"download paused\" in place of the time left, "
                            "sizes and percent kept, play button, speed 0, game button \"paused\"",
    "main-download-stopped": "the download failed and the error was cancelled: sizes and percent "
                             "kept, \"download stopped\", the continue button beside the bar",
    "main-running": "the game client runs: the game button disabled, \"running\" (the window "
                    "saved while hidden behind the game)",
    "msgbox-close-confirm": "close during the download: confirm and cancel with exchanged looks "
                            "(composed)",
    "msgbox-error": "the directory service unreachable: the error with its detail and retry "
                    "(composed)",
}


class Launcher:
    """One launcher process in its own folder, with its automation socket."""

    def __init__(self, work, exe, base, language, player_settings, channel=None):
        self.folder = tempfile.mkdtemp(prefix="launcher-", dir=work)
        os.makedirs(os.path.join(self.folder, "save"))
        shutil.copy(exe, os.path.join(self.folder, "launcher.exe"))
        gate = {"GateURLs": [base], "TrackURL": base + "track",
                "AttributionURL": base + "adjust", "IpEchoURL": base + "ip"}
        if channel is not None:
            gate["Channel"] = channel
        with open(os.path.join(self.folder, "save", "setting.json"), "w") as out:
            json.dump(gate, out)
        if player_settings is not None:
            with open(os.path.join(self.folder, "save", "EnvConfig.json"), "w") as out:
                json.dump(player_settings, out)
        runtime = tempfile.mkdtemp(prefix="runtime-", dir=work)
        os.chmod(runtime, 0o700)
        socket_path = os.path.join(runtime, "automation.sock")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, ORV_AUTOMATION=socket_path,
                   XDG_DATA_HOME=os.path.join(work, "data"))
        command = [os.path.join(self.folder, "launcher.exe")]
        if shutil.which("xvfb-run") and not env.get("DISPLAY"):
            command = ["xvfb-run", "-a"] + command
        elif not env.get("DISPLAY"):
            env["QT_QPA_PLATFORM"] = "offscreen"
        self.process = subprocess.Popen(command, cwd=self.folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.ui = Automation(socket_path)

    def stop(self):
        self.ui.close()
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        # A game client it started ends on the "exit" of its control file.
        game = os.path.join(self.folder, "Orvanta Game")
        if os.path.exists(os.path.join(game, "argv.txt")):
            with open(os.path.join(game, "control.tmp"), "w") as control:
                control.write("exit\n")
            os.rename(os.path.join(game, "control.tmp"), os.path.join(game, "control.txt"))


def game_button_ready(ui, text_id):
    ui.wait("game button " + text_id, lambda: (
        lambda b: b.get("textId") == text_id and b.get("enabled"))(ui.read("Launcher", "btn_game")))


def shot(ui, out, name, language, window):
    """Saves `window` (or, with None, the visible windows composed) as NAME-LANG.png."""
    path = os.path.join(out, "%s-%s.png" % (name, language))
    ui.save(path, window)
    print("screenshots: " + path, flush=True)


def first_run_shots(args, language):
    """A first start: the setup page, the hover state, the install-path window and the
    first close question."""
    launcher = Launcher(args["work"], args["exe"], args["base"], language, None)
    ui = launcher.ui

    def save(name, window):
        shot(ui, args["out"], name, language, window)
    try:
        game_button_ready(ui, "STRING_GET_GAME")
        save("main-setup", "Launcher")
        ui.must("hover", window="Launcher", control="btn_game")
        save("main-setup-hover", "Launcher")
        ui.must("leave", window="Launcher", control="btn_game")
        ui.must("click", window="Launcher", control="btn_set_path", **{"in": "tab_asset_setup"})
        ui.wait_window("SetupPathForm")
        save("setup-path", "SetupPathForm")
        ui.must("click", window="SetupPathForm", control="btn_close")
        ui.wait_window("SetupPathForm", shown=False)
        ui.must("click", window="Launcher", control="btn_close")
        ui.wait_window("OptionsBox")
        save("optionsbox-close", None)
        ui.must("key", window="OptionsBox", key="Escape")
    finally:
        launcher.stop()


def download_shots(args, language):
    """An installation at a low speed: downloading, the close question, paused."""
    settings = {"languageType": 0, "gamePath": "", "closeToHide": False, "autoUpdate": False,
                "downloadLimit": True, "downloadSpeed": 150, "predlcLimit": False,
                "predlcSpeed": 4096, "automaticStart": False}
    launcher = Launcher(args["work"], args["exe"], args["base"], language, settings)
    ui = launcher.ui

    def save(name, window):
        shot(ui, args["out"], name, language, window)
    page = {"in": "tab_asset_download"}
    try:
        game_button_ready(ui, "STRING_GET_GAME")
        ui.must("click", window="Launcher", control="btn_game")
        ui.wait("download progress", lambda: (ui.read("Launcher", "progress", **page).get("value") or 0) > 0
                and ui.read("Launcher", "text_download_speed", **page).get("text"))
        save("main-download", "Launcher")
        ui.must("click", window="Launcher", control="btn_close")
        ui.wait_window("MsgBox")
        save("msgbox-close-confirm", None)
        ui.must("click", window="MsgBox", control="btn_no")
        ui.wait_window("MsgBox", shown=False)
        ui.must("click", window="Launcher", control="btn_download_ctrl", **page)
        ui.wait("paused", lambda: ui.read("Launcher", "btn_download_ctrl", **page).get("class") ==
                "btn_continue")
        save("main-download-paused", "Launcher")
    finally:
        launcher.stop()


def error_shots(args, language):
    """The directory service unreachable (a closed port): the error with its detail and
    retry, then, cancelled, the game button offers the installation again."""
    launcher = Launcher(args["work"], args["exe"], "http://127.0.0.1:1/", language, None)
    ui = launcher.ui
    try:
        game_button_ready(ui, "STRING_GET_GAME")
        ui.must("click", window="Launcher", control="btn_game")
        ui.wait_window("MsgBox")
        shot(ui, args["out"], "msgbox-error", language, None)
        ui.must("click", window="MsgBox", control="btn_no")
        ui.wait_window("MsgBox", shown=False)
    finally:
        launcher.stop()


def stopped_and_running_shots(args, language):
    """An installation whose server goes away: the error cancelled, the stopped download;
    continued from its button once the server is back, then the running game."""
    settings = {"languageType": 0, "gamePath": "", "closeToHide": False, "autoUpdate": False,
                "downloadLimit": True, "downloadSpeed": 150, "predlcLimit": False,
                "predlcSpeed": 4096, "automaticStart": False}
    launcher = Launcher(args["work"], args["exe"], args["base"], language, settings)
    ui = launcher.ui
    page = {"in": "tab_asset_download"}
    serve = [args["publish"], "serve", args["cdn"], "--http-port", args["http"],
             "--https-port", args["https"]]
    try:
        game_button_ready(ui, "STRING_GET_GAME")
        ui.must("click", window="Launcher", control="btn_game")
        ui.wait("download progress",
                lambda: (ui.read("Launcher", "progress", **page).get("value") or 0) > 0)
        subprocess.run([args["publish"], "stop", args["cdn"]], check=True,
                       stdout=subprocess.DEVNULL)
        ui.wait_window("MsgBox", timeout=180.0)
        ui.must("click", window="MsgBox", control="btn_no")
        ui.wait_window("MsgBox", shown=False)
        game_button_ready(ui, "STRING_DOWNLOAD_CONTINUE")
        shot(ui, args["out"], "main-download-stopped", language, "Launcher")
        subprocess.run(serve, check=True, stdout=subprocess.DEVNULL)
        ui.must("click", window="Launcher", control="btn_download_ctrl", **page)
        ui.wait_text("Launcher", "btn_game", "STRING_GAME_RUNNING", timeout=120.0)
        shot(ui, args["out"], "main-running", language, "Launcher")
    finally:
        launcher.stop()


# Pictures the offscreen test MainFormShots adds, in every language.
BUILT_SHOTS = {
    "main-check": "checking the game files: the check page",
    "main-none": "installed and idle: no asset band page",
    "msgbox-question": "a question with two buttons",
    "msgbox-game-running": "play while the game runs: the instance notice (kept from an "
                           "earlier run)",
    "predlc-before": "the next version offered: the pre-download panel's download button and hint",
    "predlc-download": "pre-downloading: animated title, pause button, progress, percent",
    "predlc-paused": "the pre-download paused: continue button, paused title",
    "predlc-finish": "pre-download complete",
    "predlc-confirm": "the pre-download confirmation: size to download and free space",
    "predlc-popup": "the pre-download details popup over the hint: sizes, time left, speed",
    # From the offscreen test AccessShots.
    "main-focus-game": "keyboard focus on the game button: the teal focus ring",
    "main-focus-pause": "keyboard focus on the download's pause button",
    "main-small-1280x720": "built for a 1280x720 screen: the whole window at 0.95",
    "main-small-1280x720-settings": "the settings window on a 1280x720 screen",
    "main-small-1024x600": "built for a 1024x600 screen: the whole window at 0.76",
    "main-small-1024x600-settings": "the settings window on a 1024x600 screen",
    "tray-menu-download": "the tray menu during a download: open, pause, start game (off), exit",
    "optionsbox-close-no-tray": "the first close where no tray exists: minimise or exit",
    "settings-general": "settings, general page, in the global channel: the language chooser, "
                        "start with the system, closing, automatic updates, the two speed limits",
    "settings-files": "settings, game files page: the game folder with its picker button, repair",
    "settings-version": "settings, version page: launcher and game versions with their update "
                        "buttons, the two document links",
}

# Pictures other tests write into the same folder (not made by this script).
OTHER_SHOTS = """
The news view and the link row: `main-news-zh_TW.png`, saved through the automation socket
by the end-to-end test `SettingsWindow.NewsViewShowsThePageAndSendsNewWindowsToTheBrowser`
(`tests/e2e`, with `ORV_SHOT_DIR` set) while the web view shows a page served on 127.0.0.1.

The settings window comes from the offscreen test `SettingShots` (`tests/unit/ui`), each
page scrolled to the top of the list, in the global channel (the language chooser shown).
"""


def write_readme(out):
    pictures = {}
    for name in sorted(os.listdir(out)):
        if name.endswith(".png"):
            for language in LANGUAGES:
                if name.endswith("-%s.png" % language):
                    pictures.setdefault(name[:-len(language) - 5], []).append(language)
    lines = [
        "# Screenshots of the launcher's windows",
        "",
        "Made by `scripts/screenshots`. The real `launcher.exe` (offscreen, or under Xvfb when",
        "it is installed), against a small game published with `orv-publish` and served by",
        "nginx on 127.0.0.1, is driven through its automation socket (`uikit/README.md`) with",
        "the download speed limited so the pages can be caught; it runs in its channel's",
        "language, zh_TW. The same windows in " + ", ".join(LANGUAGES) + " come from the",
        "offscreen tests `MainFormShots`, `PreDlcShots`, `AccessShots` and `SettingShots`",
        "(`tests/unit/ui`), which build them on the built-in",
        "skin with the flow's values given directly.",
        "",
        "| picture | languages | what |",
        "|---|---|---|",
    ]
    descriptions = dict(SHOTS, **BUILT_SHOTS)
    for name, languages in sorted(pictures.items()):
        if name not in descriptions:
            continue
        lines.append("| `%s-LANG.png` | %s | %s |" % (name, " ".join(languages),
                                                      descriptions.get(name, "")))
    with open(os.path.join(out, "README.md"), "w") as readme:
        readme.write("\n".join(lines) + "\n" + OTHER_SHOTS)


def main():
    out, work, exe, publish, cdn, http, https = sys.argv[1:8]
    args = {"out": out, "work": work, "exe": exe, "publish": publish, "cdn": cdn,
            "http": http, "https": https, "base": "http://127.0.0.1:%s/" % http}
    os.makedirs(out, exist_ok=True)
    # The launcher's channel fixes its language.
    for language in ["zh_TW"]:
        first_run_shots(args, language)
        download_shots(args, language)
        error_shots(args, language)
        stopped_and_running_shots(args, language)
    write_readme(out)


if __name__ == "__main__":
    main()
