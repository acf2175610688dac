#include "ui/SettingPages.h"

#include "uikit/qt/Toolkit.h"

namespace orv {

void TabPage::InitPage(const QString& name, SettingForm* window) {
    SetName(QStringLiteral("page_") + name);
    window_ = window;
}

bool TabPage::LoadPage(const QString& file) {
    if (!LoadLayout(file)) {
        return false;
    }
    // The page is as tall as its layout's box says, so the list can scroll between pages.
    if (GetCount() > 0 && GetItemAt(0)->FixedHeight() > 0) {
        SetFixedHeight(GetItemAt(0)->FixedHeight());
    }
    return true;
}

uikit::Control* TabPage::Find(const char* name) const {
    return FindSubControl(QString::fromLatin1(name));
}

void TabPage::SetTip(const char* control, const char* textId) {
    if (uikit::Control* tip = Find(control)) {
        tip->SetToolTipId(QString::fromLatin1(textId));
    }
}

}  // namespace orv
