/*
 * Implements the asset band's shared text lookup and its setup and check pages. Each page looks
 * its labels up by name once its layout is loaded and keeps raw pointers to them until ReleasePage
 * clears them. Every later update tests those pointers for null, so a layout lacking a control, or
 * a released page, is simply skipped. The setup page shows the game folder and forwards clicks on
 * the folder button to its callback. The check page only drives its progress bar.
 */
#include "ui/TabAsset.h"

#include "app/AppContext.h"
#include "uikit/qt/Label.h"
#include "uikit/qt/Progress.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

// Yields an empty string when no toolkit is reachable, so callers get "" rather than a failure.
std::string TabAsset::LanguageText(const char* id) const {
    return GetToolkit() != nullptr ? GetToolkit()->Text(QString::fromLatin1(id)).toStdString()
                                   : std::string();
}

void TabAssetSetup::InitPage() {
    title_ = qobject_cast<uikit::Label*>(FindSubControl("text_title"));
    path_ = qobject_cast<uikit::Label*>(FindSubControl("text_set_path"));
    if (uikit::Control* button = FindSubControl("btn_set_path")) {
        button->AttachEvent(uikit::EventType::kClick, [this](uikit::Control*) {
            // The callback may be empty; the click is then ignored.
            if (changePath_) {
                changePath_();
            }
            return false;
        });
    }
    // Refreshing here gives the page its texts before it is first selected.
    RefreshPage();
}

void TabAssetSetup::ReleasePage() {
    title_ = nullptr;
    path_ = nullptr;
}

void TabAssetSetup::RefreshPage() {
    if (title_ != nullptr) {
        title_->SetTextId("STRING_SET_PATH");
    }
    if (path_ != nullptr) {
        // An empty stored path falls back to the context's default folder. The same text goes into
        // the tooltip, so the whole path can be read even when the label clips it.
        const std::string& folder =
            context_.env.gamePath.empty() ? context_.DefaultGameFolder() : context_.env.gamePath;
        path_->SetTextUtf8(folder);
        path_->setToolTip(QString::fromStdString(folder));
    }
}

void TabAssetCheck::InitPage() {
    counter_ = qobject_cast<uikit::Label*>(FindSubControl("text_check_asset"));
    progress_ = qobject_cast<uikit::Progress*>(FindSubControl("progress"));
    if (counter_ != nullptr) {
        // The counter is only emptied here; nothing else on this page writes to it.
        counter_->SetText(QString());
    }
    if (progress_ != nullptr) {
        progress_->SetValue(0);
    }
}

void TabAssetCheck::ReleasePage() {
    counter_ = nullptr;
    progress_ = nullptr;
}

void TabAssetCheck::CheckProgress(int32_t percent) {
    if (progress_ != nullptr) {
        progress_->SetValue(percent);
    }
}

}  // namespace orv
