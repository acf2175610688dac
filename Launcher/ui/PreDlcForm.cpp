/*
 * Shows the download size and free space from its figures, with the rows mirrored for
 * right-to-left reading when asked, and turns confirm, cancel and close into one answer.
 * InitWindow fills the labels, mirrors the rows and wires the clicks. HandleMessage routes keys
 * and system messages to Finish, which closes the window and passes the answer on.
 */
#include "ui/PreDlcForm.h"

#include "ui/AssetText.h"
#include "ui/DialogWindow.h"
#include "uikit/qt/BoxLayout.h"
#include "uikit/qt/Container.h"

namespace orv {

namespace {

// A size in the size format without its padding, so the two values line up at their
// first digit.
QString ValueText(uint64_t bytes) {
    return QString::fromStdString(SizeText(static_cast<double>(bytes))).trimmed();
}

}  // namespace

PreDlcForm::PreDlcForm(uikit::Toolkit* toolkit, PreDlcFormFigures figures,
                       std::function<void(bool)> answer)
    : WindowImplBase(toolkit), figures_(figures), answer_(std::move(answer)) {}

void PreDlcForm::InitWindow() {
    if (uikit::Control* size = FindControl("text_size_value")) {
        size->SetText(ValueText(figures_.downloadBytes));
    }
    if (uikit::Control* space = FindControl("text_space_value")) {
        // When the free space is unknown, the value is left empty instead of showing 0 bytes.
        space->SetText(figures_.spaceKnown ? ValueText(figures_.freeBytes) : QString());
    }
    // A window the toolkit already lays out right to left has its rows mirrored.
    if (figures_.rightToLeft && layoutDirection() != Qt::RightToLeft) {
        MirrorRow("size_box", "text_size_title", "text_size_value");
        MirrorRow("space_box", "text_space_title", "text_space_value");
    }
    AttachClick("btn_confirm", [this](uikit::Control*) {
        Finish(true);
        return false;
    });
    for (const char* name : {"btn_cancel", "btn_close"}) {
        AttachClick(name, [this](uikit::Control*) {
            Finish(false);
            return false;
        });
    }
}

void PreDlcForm::MirrorRow(const char* box, const char* title, const char* value) {
    auto* row = qobject_cast<uikit::Container*>(FindControl(QString::fromLatin1(box)));
    uikit::Control* titleLabel = FindControl(QString::fromLatin1(title));
    uikit::Control* valueLabel = FindControl(QString::fromLatin1(value));
    if (row == nullptr || titleLabel == nullptr || valueLabel == nullptr) {
        return;
    }
    // Both the row's children and each label's text are aligned right.
    row->SetAttribute("childalign", "right");
    for (uikit::Control* label : {titleLabel, valueLabel}) {
        label->SetAttribute("align", "right");
    }
    // The value moves in front of the title: it is placed where the title was.
    const int titleIndex = row->GetItemIndex(titleLabel);
    const int valueIndex = row->GetItemIndex(valueLabel);
    auto* layout = dynamic_cast<uikit::BoxLayout*>(row->layout());
    // The value moves only when it follows the title. With the title at 0 and the value at 1, the
    // value is removed and put at 0, which pushes the title to 1. Run again, valueIndex is then
    // below titleIndex and nothing moves.
    if (layout != nullptr && titleIndex >= 0 && valueIndex > titleIndex) {
        layout->removeWidget(valueLabel);
        layout->InsertWidget(titleIndex, valueLabel);
    }
}

bool PreDlcForm::Open(QWidget* owner) {
    if (!OpenModalDialog(*this, owner)) {
        // The answer is cleared before Close, so a form that never showed answers nothing.
        answer_ = nullptr;
        Close(0);
        return false;
    }
    return true;
}

int64_t PreDlcForm::HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) {
    bool yes = false;
    // Yes is always offered here, unlike a message box whose yes button may be hidden.
    if (YesNoMessage(code, wParam, true, &yes)) {
        Finish(yes);
        return 1;
    }
    return DefaultHandler(code, wParam, lParam);
}

void PreDlcForm::Finish(bool confirmed) {
    CloseWithAnswer(*this, &answer_, confirmed);
}

}  // namespace orv
