/*
 * Asks where to install the game. It shows the current game folder, the space the install needs
 * and the space free there, lets the player pick another folder, and answers yes or no. A picked
 * folder gets an "Orvanta Game" subfolder and is stored in the context at once. When no need is
 * known yet, a fixed figure is shown while the worker measures, and the figures are redrawn if the
 * window still shows them.
 */
#include "ui/SetupPathForm.h"

#include <QPointer>

#include "app/AppContext.h"
#include "platform/Disk.h"
#include "ui/AssetText.h"
#include "ui/DialogWindow.h"
#include "ui/MsgBox.h"
#include "uikit/qt/FolderPicker.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

namespace {

// 4 << 30 bytes, that is 4 GiB: the need shown while context.gameSpaceNeed is 0.
constexpr uint64_t kInstallSpace = uint64_t(4) << 30;
constexpr const char* kGameFolderName = "Orvanta Game";
constexpr size_t kMaxPathBytes = 4096;

}  // namespace

uint64_t InstallSpaceNeed(const AppContext& context) {
    const uint64_t known = context.gameSpaceNeed;
    // A known need takes precedence; 0 means it is not known yet.
    return known != 0 ? known : kInstallSpace;
}

bool AvailableSpace(const AppContext& context, const std::string& path, uint64_t* available) {
    // A disk-space hook in the context replaces the platform query; the total that the platform
    // returns is not used.
    if (context.Hooks().diskSpace) {
        return context.Hooks().diskSpace(path, available);
    }
    uint64_t total = 0;
    return platform::DiskSpace(path, &total, available);
}

std::string InstallFolderIn(const std::string& folder) {
    std::string path = folder;
    // A separator is added only when it is missing: "/games" and "/games/" both give
    // "/games/Orvanta Game", and an empty folder gives "/Orvanta Game".
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += kGameFolderName;
    // A path longer than kMaxPathBytes comes back empty, which ChooseFolder treats as an invalid
    // folder.
    return path.size() <= kMaxPathBytes ? path : std::string();
}

SetupPathForm::SetupPathForm(uikit::Toolkit* toolkit, AppContext& context,
                             std::function<void()> stored, std::function<void(bool)> answer)
    : WindowImplBase(toolkit),
      context_(context),
      stored_(std::move(stored)),
      answer_(std::move(answer)) {}

void SetupPathForm::InitWindow() {
    // The current game folder is shown as it is: installing without a pick goes there.
    const std::string& folder = context_.env.gamePath;
    if (uikit::Control* path = FindControl("text_set_path")) {
        path->SetTextUtf8(folder);
    }
    uint64_t available = 0;
    // If the space query fails, no figures are drawn and shownSpace_ stays false, so a later
    // measurement does not draw them either.
    if (AvailableSpace(context_, folder, &available)) {
        ShowSpace(available);
    }
    // Only an unknown need is measured.
    if (context_.gameSpaceNeed == 0) {
        MeasureNeed();
    }
    AttachClick("btn_ok", [this](uikit::Control*) {
        Finish(true);
        return false;
    });
    AttachClick("btn_close", [this](uikit::Control*) {
        Finish(false);
        return false;
    });
    AttachClick("btn_change", [this](uikit::Control*) {
        const QString title = GetToolkit()->Text("STRING_SELECT_PATH");
        uikit::PickFolderAsync(this, title, QString::fromStdString(context_.env.gamePath),
                               [this](const QString& chosen) {
                                   // An empty result is a cancelled pick; a result that arrives
                                   // after closing has begun is ignored.
                                   if (!chosen.isEmpty() && !IsClosing()) {
                                       ChooseFolder(chosen.toStdString(), true);
                                   }
                               });
        return false;
    });
}

bool SetupPathForm::Open(QWidget* owner) {
    if (!OpenModalDialog(*this, owner)) {
        // Dropping the answer first means a window that failed to open answers nothing; the caller
        // learns of it from false.
        answer_ = nullptr;
        Close(0);
        return false;
    }
    return true;
}

void SetupPathForm::ChooseFolder(const std::string& folder, bool store) {
    uint64_t available = 0;
    const std::string path = InstallFolderIn(folder);
    // The space is queried for the chosen folder itself, not for the path with the subfolder
    // appended.
    if (path.empty() || !AvailableSpace(context_, folder, &available)) {
        MsgBoxTexts texts;
        texts.titleId = "STRING_ERROR_NOTICE";
        texts.contentId = "STRING_ERROR_INVALID_DISKSPACE";
        texts.yesButtonId = "STRING_CONFIRM";
        (new MsgBox(GetToolkit(), std::move(texts), nullptr))->Open(this);
        return;
    }
    if (store) {
        EnvSettings wanted = context_.env;
        wanted.gamePath = path;
        // Only the folder changes: the autostart entry needs no executable.
        context_.ApplySettings(wanted, "");
        // Lets the owner react to the new folder as soon as the context holds it.
        if (stored_) {
            stored_();
        }
    }
    if (uikit::Control* label = FindControl("text_set_path")) {
        label->SetTextUtf8(path);
    }
    ShowSpace(available);
}

void SetupPathForm::MeasureNeed() {
    // The fixed figure shows until the worker has fetched the game's map; the window
    // may be gone by then.
    AppContext& context = context_;
    // The closures capture the context reference and a guarded pointer instead of this, since the
    // window may be destroyed before they run; self is null then.
    QPointer<SetupPathForm> self(this);
    context.PostToWorker([&context, self] {
        const uint64_t need =
            context.Hooks().measureInstallNeed ? context.Hooks().measureInstallNeed() : 0;
        // A missing hook or a result of 0 leaves the fixed figure in place.
        if (need == 0) {
            return;
        }
        if (context.gameSpaceNeed == 0) {
            context.gameSpaceNeed = need;  // a figure of the flow's own stays
        }
        context.PostToUi([self] {
            // Redraws only if the window still exists, is not closing and has already shown
            // figures, reusing the free space it last displayed.
            if (self && !self->IsClosing() && self->shownSpace_) {
                self->ShowSpace(self->available_);
            }
        });
    });
}

void SetupPathForm::ShowSpace(uint64_t available) {
    shownSpace_ = true;
    available_ = available;
    const uint64_t needed = InstallSpaceNeed(context_);
    if (uikit::Control* need = FindControl("lable_need_space")) {
        const std::string format = GetToolkit()->Text("STRING_INSTALL_NEED_SPACE").toStdString();
        need->SetTextUtf8(FillText(format, SizeText(static_cast<double>(needed))));
    }
    if (uikit::Control* free = FindControl("lable_free_space")) {
        const std::string format = GetToolkit()->Text("STRING_INSTALL_FREE_SPACE").toStdString();
        free->SetTextUtf8(FillText(format, SizeText(static_cast<double>(available))));
        // For example, 3 GiB free against a 4 GiB need shows the free figure in red.
        free->SetTextColorByName(available < needed ? "red" : "graya2");
    }
}

int64_t SetupPathForm::HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) {
    bool yes = false;
    // A message that YesNoMessage maps to an answer finishes the dialog with that answer and is
    // marked handled.
    if (YesNoMessage(code, wParam, true, &yes)) {
        Finish(yes);
        return 1;
    }
    return DefaultHandler(code, wParam, lParam);
}

void SetupPathForm::Finish(bool install) {
    CloseWithAnswer(*this, &answer_, install);
}

}  // namespace orv
