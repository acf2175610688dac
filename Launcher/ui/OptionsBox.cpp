/*
 * Builds a radio list from the option ids once the layout is ready, and keeps the selected index
 * in texts_.selected as the player changes it. Clicks, keys and system messages all go to Finish.
 * Finish closes the box once and, only for an accepting close, posts that index to the callback.
 */
#include "ui/OptionsBox.h"

#include "ui/DialogWindow.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/Container.h"

namespace orv {

namespace {

// An option row: the 20-px radio image at the left of its 32-px row, the text after it.
const QString kOptionAttributes = QStringLiteral(
    "font=\"system_16\" normaltextcolor=\"white\" hottextcolor=\"teal\" height=\"32\" "
    "normalimage=\"file='../public/radio_normal.png' dest='0,6,20,26'\" "
    "hotimage=\"file='../public/radio_hot.png' dest='0,6,20,26'\" "
    "selectednormalimage=\"file='../public/radio_selected.png' dest='0,6,20,26'\" "
    "selectedhotimage=\"file='../public/radio_selected.png' dest='0,6,20,26'\"");

}  // namespace

OptionsBox::OptionsBox(uikit::Toolkit* toolkit, OptionsBoxTexts texts,
                       std::function<void(int)> answer)
    : WindowImplBase(toolkit), texts_(std::move(texts)), answer_(std::move(answer)) {}

void OptionsBox::InitWindow() {
    if (uikit::Control* content = FindControl("content")) {
        content->SetTextId(QString::fromStdString(texts_.contentId));
    }
    auto* list = qobject_cast<uikit::Container*>(FindControl("option_vlist"));
    // Without an option_vlist container no options are added, and the selection stays as given.
    for (size_t i = 0; list != nullptr && i < texts_.optionIds.size(); ++i) {
        auto* option = new uikit::Option;
        option->SetContext(GetToolkit(), SkinFolder());
        option->ApplyClass("btn_radio");
        option->ApplyAttributeList(kOptionAttributes);
        option->SetAttribute("group", QString::fromStdString(texts_.boxName));
        // The name is the option's index as text. The select handler reads it back with toInt, so
        // option "2" sets selected to 2.
        option->SetName(QString::number(i));
        option->SetTextId(QString::fromStdString(texts_.optionIds[i]));
        list->AddAt(option, static_cast<int>(i));
        option->SetSelected(static_cast<int>(i) == texts_.selected, false);
        option->AttachEvent(uikit::EventType::kSelect, [this](uikit::Control* sender) {
            texts_.selected = sender->Name().toInt();
            return true;
        });
    }
    if (uikit::Control* ok = FindControl("btn_ok")) {
        ok->SetTextId(QString::fromStdString(texts_.buttonId));
        ok->setFocusPolicy(Qt::StrongFocus);
        ok->SetFocus();
    }
    AttachClick("btn_ok", [this](uikit::Control*) {
        Finish(true);
        return false;
    });
    AttachClick("btn_close", [this](uikit::Control*) {
        Finish(false);
        return false;
    });
}

bool OptionsBox::Open(QWidget* owner) {
    if (!OpenModalDialog(*this, owner)) {
        answer_ = nullptr;
        Close(0);
        return false;
    }
    return true;
}

int64_t OptionsBox::HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) {
    if (code == uikit::kMsgKeyDown && wParam == uikit::kKeyEscape) {
        Finish(false);
        return 1;
    }
    if (code == uikit::kMsgKeyDown && wParam == uikit::kKeyReturn) {
        Finish(true);
        return 1;
    }
    if ((code == uikit::kMsgSysCommand && wParam == uikit::kSysClose) || code == uikit::kMsgClose) {
        // System close accepts, unlike Escape and the close button, so the current selection is
        // answered.
        Finish(true);
        return 1;
    }
    return DefaultHandler(code, wParam, lParam);
}

void OptionsBox::Finish(bool answer) {
    // A second Finish while closing, such as a click followed by Return, does nothing, so the
    // answer is posted at most once.
    if (IsClosing()) {
        return;
    }
    std::function<void(int)> callback = std::move(answer_);
    answer_ = nullptr;
    // The callback and the index are taken before Close, so the posted call no longer depends on
    // the box's members.
    const int selected = texts_.selected;
    Close(answer ? 1 : 0);
    // A cancelled box, or one without a callback, posts nothing.
    if (answer && callback) {
        PostAnswer([callback = std::move(callback), selected] { callback(selected); });
    }
}

}  // namespace orv
