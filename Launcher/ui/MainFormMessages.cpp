// The main window's messages from other processes, the message boxes it owns, closing, and the
// free-space check before a first installation.
#include <QCoreApplication>

#include "app/AppContext.h"
#include "app/GameProcess.h"
#include "base/FileUtil.h"
#include "platform/TrayBlock.h"
#include "ui/AssetText.h"
#include "ui/MainForm.h"
#include "ui/OptionsBox.h"
#include "ui/PreDlcPanel.h"
#include "ui/SetupPathForm.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

namespace {

// Index of the exit entry in the close question's option list. Index 0 is the hide (or minimise)
// entry, so the order of `optionIds` in CloseOrHide must match this value.
constexpr int kCloseChoiceExit = 1;  // the options of the first-run close question

}  // namespace

// Each case returns 0 except MSG_SHOW_FRONT, MSG_QUERY_VISIBLE, MSG_QUERY_SHOW_COUNT and an
// accepted MSG_COPYDATA, and unknown codes also get 0. `block` is read only for MSG_COPYDATA, so
// callers in this process pass an empty string.
LParam MainForm::Answer(uint32_t code, WParam wParam, LParam lParam, const std::string& block) {
    thread_.Check("MainForm::Answer");
    switch (code) {
        case MSG_SHOW_MAIN:
            // The count rises before the busy check and only here, so MSG_SHOW_FRONT shows the
            // window without changing what MSG_QUERY_SHOW_COUNT returns.
            ++showMainCount_;
            ShowMain();
            // A request to start a flow is taken only while none is busy.
            if (!LauncherFlowBusy(flow_.stateId, flow_.stateKind) &&
                !GameFlowBusy(flow_.stateId, flow_.stateKind)) {
                // wParam picks the flow: 1 is the game's update, where lParam 1 sets its first
                // flag, and 2 is the launcher's update. Any other value only shows the window.
                if (wParam == 1) {
                    context_.StartGameUpdate(lParam == 1, false);
                } else if (wParam == 2) {
                    context_.StartLauncherUpdate();
                }
            }
            return 0;
        case MSG_HIDE_MAIN:
            HideMain();
            return 0;
        case MSG_EXIT:
            Exit();
            return 0;
        case MSG_SHOW_FRONT:
            ShowMain();
            return 1;
        case MSG_QUERY_VISIBLE:
            // Minimised in place of hidden (no tray) is out of the player's sight too.
            return isVisible() && !isMinimized() ? 1 : 0;
        case MSG_QUERY_SHOW_COUNT:
            return showMainCount_;
        case MSG_GAME_REGISTER:
            // The game's registration value arrives in lParam and is passed on as an unsigned
            // 64-bit value.
            context_.RegisterGameWindow(static_cast<uint64_t>(lParam));
            return 0;
        // The pre-download panel answers from its pages; without it every answer is (0, 0).
        case MSG_GAME_ASK_PREDOWNLOAD:
            if (preDlc_) {
                preDlc_->AnswerState();
            } else {
                context_.SendToGame(MSG_GAME_PREDOWNLOAD_STATE, 0, 0);
            }
            return 0;
        case MSG_GAME_ASK_PREDOWNLOAD_SIZE:
            if (preDlc_) {
                preDlc_->AnswerSize();
            } else {
                context_.SendToGame(MSG_GAME_PREDOWNLOAD_SIZE, 0, 0);
            }
            return 0;
        case MSG_GAME_ASK_PREDOWNLOAD_SPEED:
            if (preDlc_) {
                preDlc_->AnswerSpeed();
            } else {
                context_.SendToGame(MSG_GAME_PREDOWNLOAD_SPEED, 0, 0);
            }
            return 0;
        // The pre-download panel ticks before the game client is followed. Without a panel, the
        // tick only follows the client.
        case MSG_UI_TICK:
            if (preDlc_) {
                preDlc_->Tick();
            }
            FollowGameClient();
            return 0;
        case MSG_GAME_PING:
            context_.SendToGame(MSG_GAME_PING, 0, 0);
            return 0;
        case MSG_COPYDATA: {
            // A tray notification is taken (answer 1) only with kind 0 and a whole
            // block; it shows as a balloon of the tray icon when there is one.
            platform::TrayNotification notification;
            // A nonzero lParam or a block that does not parse is refused with 0, and nothing is
            // shown.
            if (lParam != 0 || !platform::ParseTrayBlock(block, &notification)) {
                return 0;
            }
            const QString title = QString::fromStdU16String(notification.title);
            const QString text = QString::fromStdU16String(notification.text);
            // Notify's result goes to RecordBalloon, so the balloon is recorded even when no tray
            // icon shows it.
            RecordBalloon(this, title, text, tray_.Notify(title, text));
            return 1;
        }
        default:
            return 0;
    }
}

int64_t MainForm::HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) {
    // Both the system-menu close and a direct close go to RequestClose and return 1, so
    // DefaultHandler never closes the window itself.
    if ((code == uikit::kMsgSysCommand && wParam == uikit::kSysClose) || code == uikit::kMsgClose) {
        RequestClose();
        return 1;
    }
    // The flag is cleared before posting, so a second on-top message does not switch the language
    // twice. The code is copied, so the posted task uses the language as it was at this moment.
    if (code == uikit::kMsgWindowOnTop && context_.languageChanged) {
        context_.languageChanged = false;
        const std::string languageCode = context_.env.languageCode;
        context_.PostToUi([this, languageCode] {
            if (switchLanguage_) {
                switchLanguage_(languageCode);
            }
        });
        return 1;
    }
    return DefaultHandler(code, wParam, lParam);
}

// Copies the request field by field. `exchangeButtons` keeps its default, so flow boxes show their
// buttons in the normal order.
void MainForm::ShowMessageBox(const MessageBoxRequest& request) {
    MsgBoxTexts texts;
    texts.titleId = request.titleId;
    texts.contentId = request.contentId;
    texts.contentParams = request.contentParams;
    texts.detail = request.detail;
    texts.noButtonId = request.noButtonId;
    texts.yesButtonId = request.yesButtonId;
    OpenMessageBox(std::move(texts), request.answer);
}

// A box that fails to open is neither held nor counted in `boxShownThisRun_`, and its `answer` is
// then never called from here.
void MainForm::OpenMessageBox(MsgBoxTexts texts, std::function<void(bool yes)> answer) {
    auto* box = new MsgBox(GetToolkit(), std::move(texts), std::move(answer));
    if (box->Open(this)) {
        boxShownThisRun_ = true;
        HoldWhileOpen(box);
    }
}

// The counter supports stacked windows. For example, with settings open and then a message box,
// `openBoxes_` is 2; closing one leaves 1 and the root stays disabled until the last one closes.
void MainForm::HoldWhileOpen(uikit::WindowImplBase* box) {
    ++openBoxes_;
    if (Root() != nullptr) {
        Root()->setEnabled(false);
    }
    // The connection uses `this` as its context, so Qt drops it if the form is destroyed before
    // the box closes.
    connect(box, &uikit::WindowImplBase::Closed, this, [this](int) {
        --openBoxes_;
        if (openBoxes_ == 0 && Root() != nullptr) {
            Root()->setEnabled(true);
            activateWindow();
        }
        // The button is worked out again: a closed box may let an update start.
        UpdateGameButton();
    });
}

// The game folder (the configured path, or the default when empty) and then the launcher folder
// are both compared against the same need. For example, a need of 10 GB against 4 GB available
// opens the sized message and returns false at the first short folder.
bool MainForm::CheckInstallSpace() {
    const std::string& gameFolder =
        context_.env.gamePath.empty() ? context_.DefaultGameFolder() : context_.env.gamePath;
    for (const std::string& folder : {gameFolder, context_.LauncherFolder()}) {
        uint64_t available = 0;
        MsgBoxTexts texts;
        texts.titleId = "STRING_ERROR_NOTICE";
        texts.yesButtonId = "STRING_CONFIRM";
        if (!AvailableSpace(context_, folder, &available)) {
            // An unknown size is reported, and the drive counts as passing.
            texts.contentId = "STRING_ERROR_INVALID_DISKSPACE";
            OpenMessageBox(std::move(texts), nullptr);
        } else if (available < InstallSpaceNeed(context_)) {
            const std::string format =
                GetToolkit()->Text("STRING_ERROR_NEED_DISKSPACE").toStdString();
            texts.contentText =
                FillText(format, SizeText(static_cast<double>(InstallSpaceNeed(context_))));
            OpenMessageBox(std::move(texts), nullptr);
            return false;
        }
    }
    return true;
}

// The first callback refreshes the game button. The second runs on the form's finish and reads
// `context_.env.gamePath` as it is at that moment, for both the space check and the folders it
// creates.
void MainForm::OpenSetupPath() {
    auto* form = new SetupPathForm(
        GetToolkit(), context_, [this] { UpdateGameButton(); },
        [this](bool install) {
            if (!install || !CheckInstallSpace()) {
                return;
            }
            CreateDirectories(context_.env.gamePath);
            context_.StartGameUpdate(false, false);
            ReportClick("STRING_GET_GAME");
        });
    if (form->Open(this)) {
        HoldWhileOpen(form);
    }
}

void MainForm::RequestClose() {
    if (context_.env.closeToHide) {
        CloseOrHide();
        return;
    }
    // With `closeToHide` set, the window goes straight to CloseOrHide without confirming.
    // Otherwise a busy flow or any nonzero pre-download phase asks first, with the buttons
    // swapped.
    const bool busy = LauncherFlowBusy(flow_.stateId, flow_.stateKind) ||
                      GameFlowBusy(flow_.stateId, flow_.stateKind) || flow_.preDownloadPhase != 0;
    if (!busy) {
        CloseOrHide();
        return;
    }
    MsgBoxTexts texts;
    texts.titleId = "STRING_NOTICE";
    texts.contentId = "STRING_CLOSE_CONFIRM_FOR_DOWNLOAD";
    texts.yesButtonId = "STRING_CONFIRM";
    texts.noButtonId = "STRING_CANCEL";
    texts.exchangeButtons = true;
    OpenMessageBox(std::move(texts), [this](bool yes) {
        if (yes) {
            CloseOrHide();
        }
    });
}

void MainForm::CloseOrHide() {
    // The first run asks once whether closing hides the window or exits; without a tray
    // there is nothing to hide to, and the first choice minimises it.
    if (context_.settingsCreated && context_.askCloseChoice) {
        // The flag is cleared before the box opens, so the question is asked at most once, even if
        // the box fails to open.
        context_.askCloseChoice = false;
        OptionsBoxTexts texts;
        texts.contentId = "STRING_SHUT_OPTION_NOTICE";
        texts.boxName = "shutdown_options";
        texts.optionIds = {
            tray_.HasIcon() ? "STRING_SHUT_OPTION_TRAYICON" : "STRING_SHUT_OPTION_MINIMIZE",
            "STRING_SHUT_OPTION_EXIT"};
        texts.buttonId = "STRING_CONFIRM";
        auto* box = new OptionsBox(GetToolkit(), std::move(texts), [this](int choice) {
            // Only `closeToHide` changes: choice 0 sets it and hides the window, while choice 1
            // clears it and exits.
            EnvSettings wanted = context_.env;
            wanted.closeToHide = choice != kCloseChoiceExit;
            // Only the close choice changes: the autostart entry needs no executable.
            context_.ApplySettings(wanted, "");
            UpdateGameButton();
            if (choice == kCloseChoiceExit) {
                Exit();
            } else {
                HideMain();
            }
        });
        if (box->Open(this)) {
            HoldWhileOpen(box);
        }
        return;
    }
    if (context_.env.closeToHide) {
        HideMain();
    } else {
        Exit();
    }
}

// The window is hidden first. Without a `closeMainWindow` hook, it stays hidden and the process
// keeps running.
void MainForm::Exit() {
    hide();
    if (context_.Hooks().closeMainWindow) {
        context_.Hooks().closeMainWindow();
    }
}

}  // namespace orv
