#include "CtlSession.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "CtlStatus.h"
#include "ProgressView.h"
#include "app/AppContext.h"
#include "app/PlainUiThread.h"
#include "base/FileUtil.h"
#include "base/Folders.h"
#include "base/PathUtil.h"
#include "base/TextUtil.h"
#include "config/EnvSettings.h"
#include "main/EngineSetup.h"
#include "main/MainThread.h"
#include "platform/Clock.h"
#include "update/EnterGameState.h"
#include "update/Flow.h"
#include "update/FlowPaths.h"
#include "update/GameRepair.h"
#include "update/PostingView.h"
#include "update/PreDownload.h"
#include "update/StateIds.h"

namespace orv {

namespace {

// How long a failed flow waits for its error box before the command ends.
constexpr uint64_t kErrorGraceMs = 500;
constexpr int64_t kPollUs = 20000;

// The command's session: the launcher's life without a window. It is the flow's view
// (on the UI thread, behind a PostingView, which the engine's progress reaches too).
class Session : public FlowView {
  public:
    Session(const CtlOptions& options, const CtlIo& io)
        : options_(options),
          io_(io),
          view_(io.out, io.terminal),
          posting_(context_),
          flow_(context_, engine_.Engine(), posting_) {}

    int Run();

    // The flow's view, UI thread.
    void CheckProgress(int32_t percent) override;
    void DownloadSize(uint64_t total, int64_t done) override;
    void DownloadSpeed(int64_t bytesPerSecond, int32_t remainingSeconds) override;
    void DownloadReconnecting(int32_t round, int32_t rounds) override;
    void HideMain() override { gameStarted_ = true; }
    void PreDownloadPage(int32_t page, int64_t value) override;
    void ShowMessageBox(const MessageBoxRequest& box) override { Answer(box); }

  private:
    LauncherParts Parts();
    void FirstFlow(int kind);
    void Answer(const MessageBoxRequest& box);
    void Poll();
    void Finish(int code);
    // Runs `then` on the UI thread after everything the worker has posted so far.
    void Settle(std::function<void()> then);
    // predownload: the poll of the resting state, its offer, the download, the end.
    void PollForPreDownload();
    void AfterPreDownloadPoll(const std::string& version, uint64_t size);
    void OnPreDownloadPage(int32_t page);
    // play: the game flow has rested; did it start the game?
    void EndPlay();
    std::string Text(const std::string& id) const;
    std::string ContentOf(const MessageBoxRequest& box) const;

    const CtlOptions& options_;
    const CtlIo& io_;
    ProgressView view_;
    PlainUiThread ui_;
    AppContext& context_ = AppContext::Instance();
    PostingView posting_;
    // The transfer engine of the session; reports are not wired, so nothing is reported.
    EngineSetup engine_{context_, posting_};
    Flow flow_;
    // Worker thread only.
    bool gameSetupDone_ = false;
    StatusFootprint statusFootprint_;
    // UI thread only.
    int exitCode_ = kCtlFlowFailed;
    bool finished_ = false;
    bool continued_ = false;
    bool launcherFlowDone_ = false;
    uint64_t failureSeenMs_ = 0;
    std::string errorText_;
    bool ended_ = false;
    bool gameStarted_ = false;
    int32_t lastPage_ = -1;
    bool preDownloadPolled_ = false;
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
    // The front end drives the pre-download poll itself; the resting state's own
    // periodic checks would make a command's course depend on the clock.
    flow_.idleChecksOff = true;
    if (io_.reconnectPauseMs > 0) {
        flow_.reconnectPauseMs = io_.reconnectPauseMs;
    }
    flow_.preDownloadWanted = false;
    flow_.preDownloadPaused = false;
    const LauncherParts parts = Parts();
    MainThread(ui_, parts, flow_, folder).Run();
    return exitCode_;
}

LauncherParts Session::Parts() {
    LauncherParts parts;
    engine_.InstallEngineHooks(&parts.hooks);
    parts.hooks.startFlow = [this](int kind) { FirstFlow(kind); };
    parts.hooks.diskSpace = io_.diskSpace;
    if (io_.textOf) {
        parts.hooks.languageText = io_.textOf;
    }
    parts.uiStart = [this] {
        posting_.SetTarget(this);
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
    parts.uiEnd = [this] { posting_.SetTarget(nullptr); };
    return parts;
}

void Session::FirstFlow(int kind) {
    // The launcher flow runs first, as in the launcher: it also takes over this
    // launcher's options from the directory service. The command's game flow follows.
    if (kind != kGameFlow || gameSetupDone_) {
        flow_.StartFlow(kind);
        return;
    }
    gameSetupDone_ = true;
    flow_.checkOnly = options_.command == CtlCommand::kStatus;
    if (!options_.gameFolder.empty()) {
        flow_.settings.gamePath = options_.gameFolder;
        WriteSettings(JoinPath(kSaveFolder, "EnvConfig.json"), flow_.settings);
        flow_.LoadGameVersion();
    }
    const bool needsGame =
        options_.command == CtlCommand::kUpdate || options_.command == CtlCommand::kRepair ||
        options_.command == CtlCommand::kPreDownload || options_.command == CtlCommand::kPlay;
    if (needsGame && flow_.gameVersion.empty()) {
        const std::string folder = flow_.settings.gamePath;
        context_.PostToUi([this, folder] {
            view_.Break();
            std::fprintf(io_.err, "orvctl: no game installed in %s; use install\n", folder.c_str());
            Finish(kCtlFlowFailed);
        });
        return;
    }
    if (options_.command == CtlCommand::kRepair) {
        flow_.fullHash = options_.full;
        ForgetInstalledMap(flow_);  // the flow below repairs
    }
    if (options_.command == CtlCommand::kStatus) {
        statusFootprint_ = NoteStatusFootprint(GameFolder(flow_));
    }
    flow_.StartFlow(kGameFlow);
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
    // A question's detail gives its figures (the disk-space question's need and free).
    const std::string asked = box.detail.empty() ? text : text + "\n" + box.detail;
    if (box.contentId == "STRING_UPDATE_LAUNCHER") {
        // Restarting would end this command: the question is declined (a mandatory
        // update's box is left unanswered) and the staged files wait for the launcher.
        view_.Line("notice: " + text + " -> no (installed when the launcher next exits)");
        if (question && box.answer) {
            box.answer(false);
        }
        return;
    }
    if (options_.command == CtlCommand::kPlay &&
        (box.contentId == "STRING_ERROR_EXCEED_MAX_GAME_INSTANCE" ||
         box.contentId == "STRING_ERROR_CHECK_GAME_FAILED")) {
        view_.Break();
        std::fprintf(io_.err, "orvctl: %s\n", text.c_str());
        if (box.answer) {
            box.answer(false);
        }
        Finish(kCtlFlowFailed);
        return;
    }
    if (question && options_.yes) {
        view_.Line(asked + " -> " + Text(box.yesButtonId) + " (--yes)");
        continued_ = true;
        failureSeenMs_ = 0;
        if (box.answer) {
            box.answer(true);
        }
        return;
    }
    if (question) {
        view_.Break();
        std::fprintf(io_.err, "orvctl: %s\n(run again with --yes to continue)\n", asked.c_str());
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
    AppContext& context = context_;
    const int32_t outcome = flow_.Outcome();
    if (outcome == 0) {
        continued_ = false;
        failureSeenMs_ = 0;
        return;
    }
    if (!launcherFlowDone_ && options_.command != CtlCommand::kLauncherUpdate) {
        // The launcher flow rests (its failures are silent); now the command's flow.
        // Nothing else runs until the game flow's first state, which publishes anew.
        launcherFlowDone_ = true;
        flow_.ResetOutcome();
        if (options_.command == CtlCommand::kPreDownload) {
            PollForPreDownload();
        } else {
            // Once the worker has entered the resting state: a start asked for before
            // that would be taken by the launcher flow's rest, unchecked.
            const bool play = options_.command == CtlCommand::kPlay;
            Settle([&context, play] { context.StartGameUpdate(play, false); });
        }
        return;
    }
    if (options_.command == CtlCommand::kPreDownload) {
        return;  // the pre-download's pages decide
    }
    if (outcome > 0 && options_.command == CtlCommand::kPlay) {
        finished_ = true;
        Settle([this] { EndPlay(); });
        return;
    }
    if (outcome > 0) {
        finished_ = true;
        if (options_.command != CtlCommand::kStatus) {
            // After what the worker posted as the flow ended (a repair's result).
            Settle([this] {
                view_.Line("done");
                Finish(kCtlSuccess);
            });
            return;
        }
        context.PostToWorker([this, &context] {
            const CtlStatus status = GatherStatus(flow_);
            RemoveStatusFootprint(statusFootprint_);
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
        finished_ = true;
        const char* flowName =
            options_.command == CtlCommand::kLauncherUpdate ? "launcher" : "game";
        // The flow ended without a dialog; its last error (on the worker) says why.
        context.PostToWorker([this, &context, flowName] {
            const std::string error = flow_.quietError;
            context.PostToUi([this, flowName, error] {
                view_.Break();
                std::fprintf(io_.err, "orvctl: the %s flow failed%s\n", flowName,
                             error.empty() ? "" : (": " + error).c_str());
                Finish(kCtlFlowFailed);
            });
        });
    }
}

void Session::Finish(int code) {
    if (ended_) {
        return;
    }
    ended_ = true;
    exitCode_ = code;
    finished_ = true;
    view_.Break();
    ui_.Quit();
}

void Session::Settle(std::function<void()> then) {
    AppContext& context = context_;
    context.PostToWorker([&context, then] { context.PostToUi(then); });
}

void Session::CheckProgress(int32_t percent) {
    view_.Checking(percent, flow_.StateId() == kApplyUpdateStateId);
}

void Session::DownloadSize(uint64_t total, int64_t done) {
    view_.Downloading(total, done);
}

void Session::DownloadSpeed(int64_t bytesPerSecond, int32_t remainingSeconds) {
    view_.Speed(bytesPerSecond, remainingSeconds);
}

void Session::DownloadReconnecting(int32_t round, int32_t rounds) {
    if (round <= 0) {
        return;
    }
    std::string text = Text("STRING_DOWNLOAD_RECONNECTING");
    const std::string count = std::to_string(round) + "/" + std::to_string(rounds);
    const size_t slot = text.find("%ls");
    text = slot == std::string::npos ? text + " " + count : text.replace(slot, 3, count);
    std::fprintf(io_.out, "%s\n", text.c_str());
}

void Session::PreDownloadPage(int32_t page, int64_t) {
    if (options_.command == CtlCommand::kPreDownload) {
        OnPreDownloadPage(page);
    }
}

void Session::EndPlay() {
    if (gameStarted_) {
        view_.Line("game started");
        Finish(kCtlSuccess);
        return;
    }
    view_.Break();
    std::fprintf(
        io_.err, "orvctl: the game was not started%s\n",
        context_.launcherReplacementPending ? " (new launcher files wait to be installed)" : "");
    Finish(kCtlFlowFailed);
}

void Session::PollForPreDownload() {
    view_.Line("asking for a pre-download");
    context_.PostToWorker([this] {
        auto* idle = dynamic_cast<EnterGameState*>(flow_.Current());
        if (idle != nullptr) {
            idle->StartPoll();  // blocks until the poll has ended
        }
        const std::string version = flow_.preDownloadVersion;
        const uint64_t size = flow_.preDownloadSize;
        context_.PostToUi([this, version, size] { AfterPreDownloadPoll(version, size); });
    });
}

void Session::AfterPreDownloadPoll(const std::string& version, uint64_t size) {
    preDownloadPolled_ = true;
    if (lastPage_ == 3) {
        view_.Line("the pre-download of " + version + " has finished already");
        Finish(kCtlSuccess);
        return;
    }
    if (lastPage_ != 1) {
        view_.Break();
        std::fprintf(io_.err, "orvctl: no pre-download is offered\n");
        Finish(kCtlFlowFailed);
        return;
    }
    view_.Line("pre-download offered: " + version + " (" + SizeText(size) + ")");
    context_.PostToWorker([this] {
        flow_.preDownloadPaused = false;
        flow_.preDownloadWanted = true;
        StartPreDownload(flow_, true);
    });
}

void Session::OnPreDownloadPage(int32_t page) {
    if (page >= 0) {
        lastPage_ = page;
    }
    if (!preDownloadPolled_) {
        return;  // the poll's own pages; AfterPreDownloadPoll decides
    }
    if (page == 3) {
        view_.Line("pre-download finished");
        Finish(kCtlSuccess);
    } else if (page == 0 || page == 1) {
        // An error box follows the page when there is one; it ends the command itself.
        Settle([this] {
            view_.Break();
            std::fprintf(io_.err, "orvctl: the pre-download stopped\n");
            Finish(kCtlFlowFailed);
        });
    }
}

}  // namespace

int RunCtlSession(const CtlOptions& options, const CtlIo& io) {
    Session session(options, io);
    return session.Run();
}

}  // namespace orv
