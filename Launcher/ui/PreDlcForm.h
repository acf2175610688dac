#pragma once
// The confirmation before the first pre-download ("PreDlcForm", predlc/skin.xml): the
// size to download and the free space where it goes. Confirm (or Return) answers true;
// cancel, the close button, Escape and the system close false. The answer is posted
// after the window closed. UI thread only: every field belongs to the UI thread.
#include <QWidget>
#include <cstdint>
#include <functional>

#include "uikit/qt/WindowImplBase.h"

namespace orv {

// The figures the window shows.
struct PreDlcFormFigures {
    uint64_t downloadBytes = 0;
    bool spaceKnown = false;  // the free space could be measured
    uint64_t freeBytes = 0;
    bool rightToLeft = false;  // Arabic: rows right-aligned, the value before the title
};

class PreDlcForm : public uikit::WindowImplBase {
  public:
    PreDlcForm(uikit::Toolkit* toolkit, PreDlcFormFigures figures,
               std::function<void(bool confirmed)> answer);

    QString SkinFolder() const override { return QStringLiteral("predlc"); }
    QString SkinFile() const override { return QStringLiteral("skin.xml"); }
    QString WindowClassName() const override { return QStringLiteral("PreDlcForm"); }

    void InitWindow() override;
    int64_t HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) override;

    // Opens modal over `owner`; false (and no answer) when the layout failed.
    bool Open(QWidget* owner);

  private:
    // Arabic order: each row right-aligned with its value label first.
    void MirrorRow(const char* box, const char* title, const char* value);
    void Finish(bool confirmed);

    PreDlcFormFigures figures_;
    std::function<void(bool)> answer_;
};

}  // namespace orv
