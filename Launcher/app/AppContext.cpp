/*
 * Builds the launcher's one process-wide context and routes cross-thread requests through it.
 * Initialize reads the save folder's files, writing defaults for any that are missing, then lets
 * command-line overrides and the channel rule adjust the language. The other methods return at
 * once and post closures to the UI or worker thread. Each closure checks its hook when it runs, so
 * an empty hook does nothing. Posting only works after AttachThreads; until then every post
 * returns false and its work is dropped.
 */
#include "app/AppContext.h"

#include "app/FlowKinds.h"
#include "app/UiThread.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "base/TaskThread.h"
#include "config/LanguageTable.h"
#include "platform/SystemInfo.h"

namespace orv {

namespace {

// Every save file is joined onto kSaveFolder, so all of them sit under the current directory.
std::string SavePath(const char* name) {
    return JoinPath(kSaveFolder, name);
}

}  // namespace

AppContext& AppContext::Instance() {
    // A function-local static is built on the first call, and C++ makes that first construction
    // thread-safe.
    static AppContext context;
    return context;
}

AppContext::AppContext() = default;
AppContext::~AppContext() = default;

void AppContext::Initialize(const InitEnvironment& environment) {
    // The default game folder and the client path are then built by plain string concatenation
    // onto this normalised folder.
    launcherFolder_ = NormalizePath(environment.launcherFolder, true);
    defaultGameFolder_ = launcherFolder_ + kDefaultGameFolderName;

    // The folder must exist before any read or write below, so that a first start can write its
    // default files.
    CreateDirectories(kSaveFolder);
    settingsCreated = false;
    askCloseChoice = false;

    // A failed read clears the value, so a partly filled string never survives.
    if (!ReadExtraConfig(SavePath("extra_config.txt"), &installPackageType)) {
        installPackageType.clear();
    }

    // Unreadable or missing settings mean a first start: the language comes from the locale. The
    // game path becomes the launcher folder when the client already sits beside the launcher,
    // otherwise the default folder. The result is written at once.
    if (!ReadSettings(SavePath("EnvConfig.json"), &env)) {
        settingsCreated = true;
        askCloseChoice = true;
        env.languageType = LanguageIndexOfLocale(environment.localeId);
        env.gamePath = FileExists(launcherFolder_ + kGameClientName)
                           ? NormalizePath(launcherFolder_, false)
                           : defaultGameFolder_;
        WriteSettings(SavePath("EnvConfig.json"), env);
    }
    // The code is always derived from the index, whether the index was read or defaulted.
    env.languageCode = LanguageCodeOf(env.languageType);

    // A missing or unreadable record is replaced by a default one and written back.
    if (!ReadRecord(SavePath("Log.json"), &log)) {
        log = LogRecord{};
        WriteLogRecord();
    }

    // The gid is read with the saved path before the empty-path fallback below, so an empty saved
    // folder reaches ReadGid unchanged.
    gid = ReadGid(kSaveFolder, env.gamePath);

    // An empty saved folder means "not chosen": this run uses the default.
    if (env.gamePath.empty()) {
        env.gamePath = defaultGameFolder_;
    }

    // A command-line language only applies when the table knows it (index >= 0). It is not written
    // to EnvConfig.json.
    if (!overrides.language.empty()) {
        int index = LanguageIndexOf(overrides.language);
        if (index >= 0) {
            env.languageType = index;
            env.languageCode = LanguageCodeOf(index);
        }
    }

    // The channel comes from setting.json; the TW channel fixes the language.
    ReadGateConfig(SavePath("setting.json"), &gate);
    // The channel rule runs last, so in that channel it overrides both the saved language and the
    // command line.
    channel = gate.Channel;
    if (ChannelFixesLanguage(channel)) {
        env.languageType = kChannelLanguageIndex;
        env.languageCode = LanguageCodeOf(kChannelLanguageIndex);
    }
    udid = platform::DeviceId();

    // The hook is checked because the context can run with empty hooks.
    if (hooks_.installFonts) {
        hooks_.installFonts();
    }

    fileNamePairs = {
        {"ZEMA_Data/Resources/unity_default_resources",
         "ZEMA_Data/Resources/unity default resources"},
        {"ZEMA_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex_WebView.vuplex",
         "ZEMA_Data/Plugins/x86_64/VuplexWebViewChromium/Vuplex WebView.vuplex"},
    };
}

void AppContext::AttachThreads(UiThread* ui, TaskThread* worker) {
    ui_ = ui;
    worker_ = worker;
}

// The atomic pointer is loaded once, so the null check and the call use the same thread. The
// result is false when no worker is attached or Post refuses the task.
bool AppContext::PostToWorker(std::function<void()> task) {
    TaskThread* worker = worker_;
    return worker != nullptr && worker->Post(std::move(task));
}

bool AppContext::PostToUi(std::function<void()> task) {
    UiThread* ui = ui_;
    return ui != nullptr && ui->Post(std::move(task));
}

// The window pointer is read on the UI thread, which owns it. With no main window, the message is
// dropped.
void AppContext::SendToMainWindow(uint32_t message, WParam wParam, LParam lParam) {
    PostToUi([this, message, wParam, lParam] {
        if (mainWindow_ != nullptr) {
            mainWindow_->HandleMessage(message, wParam, lParam);
        }
    });
}

void AppContext::SendToGame(uint32_t message, WParam wParam, LParam lParam) {
    PostToWorker([this, message, wParam, lParam] {
        if (hooks_.sendToGame) {
            hooks_.sendToGame(message, wParam, lParam);
        }
    });
}

// The flag is cleared on the calling thread before posting, so the worker sees it by the time the
// flow starts.
void AppContext::StartLauncherUpdate() {
    enterGameWhenDone = false;
    PostToWorker([this] {
        if (hooks_.startFlow) {
            hooks_.startFlow(kLauncherFlow);
        }
    });
}

void AppContext::StartGameUpdate(bool enterGame, bool honourSetting) {
    // For example, (true, true) with DisableAutoEnterGame set gives false. With honourSetting
    // false, the gate setting is ignored and the result is true.
    enterGameWhenDone = (honourSetting && gate.DisableAutoEnterGame) ? false : enterGame;
    PostToWorker([this] {
        if (hooks_.startFlow) {
            hooks_.startFlow(kGameFlow);
        }
    });
}

void AppContext::StartGameRepair() {
    enterGameWhenDone = false;
    PostToWorker([this] {
        if (hooks_.startRepair) {
            hooks_.startRepair();
        }
    });
}

void AppContext::PostReport(const std::string& event, const std::string& value) {
    PostToWorker([this, event, value] {
        if (hooks_.report) {
            hooks_.report(event, value);
        }
    });
}

void AppContext::PauseTransfers() {
    PostToWorker([this] {
        if (hooks_.enginePause) {
            hooks_.enginePause();
        }
    });
}

void AppContext::RequestPreDownload(int request) {
    PostToWorker([this, request] {
        if (hooks_.preDownloadRequest) {
            hooks_.preDownloadRequest(request);
        }
    });
}

// There are two hops: the reload runs on the UI thread, and only then is done posted to the
// worker. If the UI post fails, done never runs.
void AppContext::ReloadSkin(std::function<void()> done) {
    PostToUi([this, done = std::move(done)]() mutable {
        if (hooks_.reloadSkin) {
            hooks_.reloadSkin();
        }
        PostToWorker(std::move(done));
    });
}

// orv::ApplySettings updates env and EnvConfig.json. The worker gets a copy captured by value,
// because env belongs to the UI thread.
SettingsChange AppContext::ApplySettings(const EnvSettings& wanted, const std::string& executable) {
    const SettingsChange change =
        orv::ApplySettings(SavePath("EnvConfig.json"), executable, wanted, &env);
    if (change.any && hooks_.settingsApplied) {
        PostToWorker([this, settings = env] { hooks_.settingsApplied(settings); });
    }
    // Mode 0 is the download limit and mode 1 the pre-download limit. Each is applied only when
    // its own part changed.
    if (change.downloadLimit || change.predlcLimit) {
        PostToWorker([this, change] {
            if (hooks_.applySpeedLimit && change.downloadLimit) {
                hooks_.applySpeedLimit(0, change.downloadLimitValue);
            }
            if (hooks_.applySpeedLimit && change.predlcLimit) {
                hooks_.applySpeedLimit(1, change.predlcLimitValue);
            }
        });
    }
    // The flag is only raised here; nothing in this file clears it.
    if (change.language) {
        languageChanged = true;
    }
    // This is posted after the snapshot and speed limits, so the worker handles all three in that
    // order.
    if (change.any) {
        PostToWorker([this, change] {
            if (hooks_.settingsReport) {
                hooks_.settingsReport(change);
            }
        });
    }
    return change;
}

void AppContext::WriteLogRecord() {
    WriteRecord(SavePath("Log.json"), log);
}

}  // namespace orv
