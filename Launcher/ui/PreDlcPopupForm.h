#pragma once
// The pre-download details popup ("PreDlcPopupForm", predlc/popup_skin.xml): size,
// remaining time and speed of the running pre-download, shown above the panel's hint
// box while the pointer rests on it. UI thread only.
#include <string>

#include "uikit/qt/WindowImplBase.h"

namespace orv {

class PreDlcPopupForm : public uikit::WindowImplBase {
  public:
    explicit PreDlcPopupForm(uikit::Toolkit* toolkit) : WindowImplBase(toolkit) {}

    QString SkinFolder() const override { return QStringLiteral("predlc"); }
    QString SkinFile() const override { return QStringLiteral("popup_skin.xml"); }
    QString WindowClassName() const override { return QStringLiteral("PreDlcPopupForm"); }

    // Creates the popup owned by `owner` (the main window): its right edge a margin left
    // of the owner's right edge (right to left: its left edge a margin right of the
    // owner's left edge), its bottom a margin above `anchor` (the hint box), clamped to
    // the screen's origin; then shows it. False when it could not be built
    // (it is gone then).
    bool Open(QWidget* owner, QWidget* anchor);
    void SetFigures(const std::string& size, const std::string& time, const std::string& speed);
};

}  // namespace orv
