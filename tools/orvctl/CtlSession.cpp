#include "CtlSession.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "CtlStatus.h"
#include "ProgressView.h"
#include "app/AppContext.h"
#include "app/MainThread.h"
#include "app/PlainUiThread.h"
#include "app/util/FileUtil.h"
#include "app/util/Folders.h"
#include "app/util/PathUtil.h"
#include "config/EnvSettings.h"
#include "platform/Clock.h"
#include "transfer/DownloadEngine.h"
#include "update/Flow.h"
#include "update/GameRepair.h"

namespace orv {

namespace {

// How long a failed flow waits for its error box before the command ends.
constexpr uint64_t kErrorGraceMs = 500;
constexpr int64_t kPollUs = 20000;

class Session {
  public:
    Session(const CtlOptions& options, const CtlIo& io)
        : options_(options), io_(io), view_(io.out, io.terminal) {}

    int Run();

  private:
    LauncherParts Parts();
    void FirstFlow(int kind);
    void Answer(const MessageBoxRequest& box);
    void Poll();
    void Finish(int code);
    std::string Text(const std::string& id) const;
    std::string ContentOf(const MessageBoxRequest& box) const;

    const CtlOptions& options_;
    const CtlIo& io_;
    ProgressView view_;
    PlainUiThread ui_;
    // Worker thread only.
    bool gameSetupDone_ = false;
    // UI thread only.
    int exitCode_ = kCtlFlowFailed;
    bool finished_ = false;
    bool continued_ = false;
    bool launcherFlowDone_ = false;
    uint64_t failureSeenMs_ = 0;
    std::string errorText_;
};

std::string Session::Text(const std::string& id) const {
    std::string text = io_.textOf ? io_.textOf(id) : std::string();
    return text.empty() ? id : text;
}

std::string Session::ContentOf(const MessageBoxRequest& box) const {
    std::string text = Text(box.contentId);
    for (const auto& [name, value] : box.contentParams) {
        const std::string placeholder = "{" + name + "}";
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size())) {
            text.replace(at, placeholder.size(), value);
        }
    }
    return text;
}

int Session::Run() {
    std::error_code code;
    const std::string folder = NormalizePath(std::filesystem::current_path(code).string(), true);
    const LauncherParts parts = Parts();
    MainThread(ui_, parts, folder).Run();
    return exitCode_;
}

LauncherParts Session::Parts() {
    LauncherParts parts;
    parts.hooks.engineInitialize = [] { DownloadEngine::Instance().Initialize(); };
    parts.hooks.enginePump = [] { DownloadEngine::Instance().Update(); };
    parts.hooks.engineStop = [] { DownloadEngine::Instance().Shutdown(); };
    parts.hooks.engineClosing = [] { DownloadEngine::Instance().StopRunning(); };
    parts.hooks.applySpeedLimit = [](int mode) {
        DownloadEngine::Instance().ApplySpeedLimit(mode);
    };
    parts.hooks.startFlow = [this](int kind) { FirstFlow(kind); };
    parts.hooks.messageBox = [this](const MessageBoxRequest& box) { Answer(box); };
    parts.hooks.diskSpace = io_.diskSpace;
    parts.uiStart = [this] {
        AppContext::Instance().SetMainWindow(&view_);
        if (io_.onUiStart) {
            io_.onUiStart();
        }
        ui_.PostRepeated([this] { Poll(); }, kPollUs);
        if (io_.timeoutMs > 0) {
            ui_.PostRepeated(
                [this] {
                    view_.Line("orvctl: gave up after " + std::to_string(io_.timeoutMs) + " ms");
                    Finish(kCtlFlowFailed);
                },
                int64_t(io_.timeoutMs) * 1000);
        }
    };
    parts.uiEnd = [] { AppContext::Instance().SetMainWindow(nullptr); };
    return parts;
}

void Session::FirstFlow(int kind) {
    // The launcher flow runs first, as in the launcher: it also takes over this
    // launcher's options from the directory service. The command's game flow follows.
    if (kind != kGameFlow || gameSetupDone_) {
        StartFlow(kind);
        return;
    }
    gameSetupDone_ = true;
    AppContext& context = AppContext::Instance();
    context.flowCheckOnly = options_.command == CtlCommand::kStatus;
    if (!options_.gameFolder.empty()) {
        context.env.gamePath = options_.gameFolder;
        WriteSettings(JoinPath(kSaveFolder, "EnvConfig.json"), context.env);
        context.LoadGameVersion();
    }
    const bool needsGame =
        options_.command == CtlCommand::kUpdate || options_.command == CtlCommand::kRepair;
    if (needsGame && context.gameVersion.empty()) {
        const std::string folder = context.env.gamePath;
        context.PostToUi([this, folder] {
            view_.Break();
            std::fprintf(io_.err, "orvctl: no game installed in %s; use install\n", folder.c_str());
            Finish(kCtlFlowFailed);
        });
        return;
    }
    if (options_.command == CtlCommand::kRepair) {
        ForgetInstalledMap();
    }
    StartFlow(kGameFlow);
}

void Session::Answer(const MessageBoxRequest& box) {
    const std::string text = ContentOf(box);
    if (box.contentId == "STRING_ERROR_UPDATE") {
        errorText_ = box.detail;
        if (box.answer) {
            box.answer(false);
        }
        view_.Break();
        std::fprintf(io_.err, "orvctl: %s\n%s\n", text.c_str(), box.detail.c_str());
        Finish(kCtlFlowFailed);
        return;
    }
    const bool question = !box.noButtonId.empty();
    if (question && options_.yes) {
        view_.Line(text + " -> " + Text(box.yesButtonId) + " (--yes)");
        continued_ = true;
        failureSeenMs_ = 0;
        if (box.answer) {
            box.answer(true);
        }
        return;
    }
    if (question) {
        view_.Break();
        std::fprintf(io_.err, "orvctl: %s\n(run again with --yes to continue)\n", text.c_str());
        if (box.answer) {
            box.answer(false);
        }
        Finish(kCtlFlowFailed);
        return;
    }
    view_.Line("notice: " + text);
    if (box.answer) {
        box.answer(false);
    }
}

void Session::Poll() {
    if (finished_) {
        return;
    }
    AppContext& context = AppContext::Instance();
    const int32_t outcome = context.publishedFlowOutcome;
    if (outcome == 0) {
        continued_ = false;
        failureSeenMs_ = 0;
        return;
    }
    if (!launcherFlowDone_ && options_.command != CtlCommand::kLauncherUpdate) {
        // The launcher flow rests (its failures are silent); now the command's flow.
        // Nothing else runs until the game flow's first state, which publishes anew.
        launcherFlowDone_ = true;
        context.publishedFlowOutcome = 0;
        context.StartGameUpdate(false, false);
        return;
    }
    if (outcome > 0) {
        finished_ = true;
        if (options_.command != CtlCommand::kStatus) {
            view_.Line("done");
            Finish(kCtlSuccess);
            return;
        }
        context.PostToWorker([this, &context] {
            const CtlStatus status = GatherStatus();
            context.PostToUi([this, status] {
                for (const std::string& line : StatusLines(status)) {
                    view_.Line(line);
                }
                Finish(kCtlSuccess);
            });
        });
        return;
    }
    if (continued_) {
        return;
    }
    const uint64_t now = platform::TickMs();
    if (failureSeenMs_ == 0) {
        failureSeenMs_ = now;
    } else if (now - failureSeenMs_ >= kErrorGraceMs) {
        view_.Break();
        std::fprintf(io_.err, "orvctl: the %s flow failed\n",
                     options_.command == CtlCommand::kLauncherUpdate ? "launcher" : "game");
        Finish(kCtlFlowFailed);
    }
}

void Session::Finish(int code) {
    exitCode_ = code;
    finished_ = true;
    view_.Break();
    ui_.Quit();
}

}  // namespace

int RunCtlSession(const CtlOptions& options, const CtlIo& io) {
    Session session(options, io);
    return session.Run();
}

}  // namespace orv
