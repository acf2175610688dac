#include "ui/PreDlcPopupForm.h"

#include <QScreen>
#include <algorithm>

#include "uikit/qt/Control.h"

namespace orv {

namespace {

constexpr int kMargin = 5;  // logical pixels between the popup and the window's edges

}  // namespace

bool PreDlcPopupForm::Open(QWidget* owner, QWidget* anchor) {
    if (!Create(owner, QString(), uikit::kStyleDialog)) {
        Close(0);
        return false;
    }
    // A frameless tool window of the main window: no task-bar entry, above its owner.
    setWindowFlag(Qt::Tool, true);
    setAttribute(Qt::WA_TranslucentBackground);
    const QRect ownerRect = owner->frameGeometry();
    const QPoint anchorTop = anchor->mapToGlobal(QPoint(0, 0));
    // A window laid out right to left has the panel, and so the popup, on its left.
    const int x = owner->layoutDirection() == Qt::RightToLeft
                      ? ownerRect.left() + kMargin
                      : std::max(0, ownerRect.right() + 1 - kMargin - width());
    const int y = std::max(0, anchorTop.y() - kMargin - height());
    move(x, y);
    ShowWindow(true);
    activateWindow();
    setFocus(Qt::PopupFocusReason);
    return true;
}

void PreDlcPopupForm::SetFigures(const std::string& size, const std::string& time,
                                 const std::string& speed) {
    const std::pair<const char*, const std::string*> figures[] = {
        {"text_dlc_size", &size}, {"text_dlc_time", &time}, {"text_dlc_speed", &speed}};
    for (const auto& [name, text] : figures) {
        if (uikit::Control* label = FindControl(QString::fromLatin1(name))) {
            label->SetTextUtf8(*text);
        }
    }
}

}  // namespace orv
