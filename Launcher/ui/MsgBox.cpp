/*
 * Fills a message box from its texts once the layout is ready, then turns every way of leaving it
 * into one yes or no answer. InitWindow sets the title, content, detail and buttons and wires the
 * clicks, and HandleMessage sends keys and system messages to the same Answer. Open must succeed
 * before anything can be answered; when it fails, the callback is cleared. In a right-to-left
 * layout the content's values are wrapped in direction isolates.
 */
#include "ui/MsgBox.h"

#include <QPointer>

#include "ui/AssetText.h"
#include "ui/DialogWindow.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

namespace {

constexpr const char* kPrimaryClass = "btn_primary";
constexpr const char* kSecondaryClass = "btn_secondary";

}  // namespace

MsgBox::MsgBox(uikit::Toolkit* toolkit, MsgBoxTexts texts, std::function<void(bool yes)> answer)
    : WindowImplBase(toolkit), texts_(std::move(texts)), answer_(std::move(answer)) {}

std::vector<std::pair<std::string, std::string>> MsgBox::InsertedParams() const {
    // Works on a copy, so texts_ keeps the raw values and the isolates are never added twice.
    std::vector<std::pair<std::string, std::string>> params = texts_.contentParams;
    // In a right-to-left sentence each value (a path, a size) is set apart as an isolate
    // (U+2068 ... U+2069), so it keeps its own reading order: "/home" stays "/home".
    if (layoutDirection() == Qt::RightToLeft) {
        for (auto& param : params) {
            param.second = "\u2068" + param.second + "\u2069";
        }
    }
    return params;
}

void MsgBox::InitWindow() {
    if (uikit::Control* title = FindControl("title")) {
        title->SetTextId(QString::fromStdString(texts_.titleId));
    }
    if (uikit::Control* content = FindControl("content")) {
        // There are three cases. With no id, contentText is shown as given. An id without values
        // is set by id. An id with values is looked up once and filled, so in a right-to-left
        // layout a path value arrives wrapped in isolates.
        if (texts_.contentId.empty()) {
            content->SetTextUtf8(texts_.contentText);
        } else if (texts_.contentParams.empty()) {
            content->SetTextId(QString::fromStdString(texts_.contentId));
        } else {
            const std::string text =
                GetToolkit()->Text(QString::fromStdString(texts_.contentId)).toStdString();
            content->SetTextUtf8(FillParams(text, InsertedParams()));
        }
    }
    if (uikit::Control* detail = FindControl("detail")) {
        detail->SetTextUtf8(texts_.detail);
        detail->SetVisible(!texts_.detail.empty());
    }
    uikit::Control* yes = FindControl("btn_yes");
    uikit::Control* no = FindControl("btn_no");
    // The classes are swapped only when both buttons exist, so a box with one button keeps its
    // look.
    if (texts_.exchangeButtons && yes != nullptr && no != nullptr) {
        yes->ApplyClass(kSecondaryClass);
        no->ApplyClass(kPrimaryClass);
    }
    const std::pair<uikit::Control*, const std::string*> buttons[] = {{yes, &texts_.yesButtonId},
                                                                      {no, &texts_.noButtonId}};
    for (const auto& [button, id] : buttons) {
        if (button != nullptr) {
            button->SetTextId(QString::fromStdString(*id));
            button->SetVisible(!id->empty());
        }
    }
    AttachClick("btn_yes", [this](uikit::Control*) {
        Answer(true);
        return false;
    });
    for (const char* name : {"btn_no", "btn_close"}) {
        AttachClick(name, [this](uikit::Control*) {
            Answer(false);
            return false;
        });
    }
    // Focus goes to yes when it is shown, else to no. With yesButtonId empty, no takes the focus
    // even though yes exists in the layout.
    uikit::Control* focus = yes != nullptr && !texts_.yesButtonId.empty() ? yes : no;
    if (focus != nullptr) {
        focus->setFocusPolicy(Qt::StrongFocus);
        focus->SetFocus();
    }
}

bool MsgBox::Open(QWidget* owner) {
    if (!OpenModalDialog(*this, owner)) {
        answer_ = nullptr;
        Close(0);
        return false;
    }
    return true;
}

int64_t MsgBox::HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) {
    bool yes = false;
    if (YesNoMessage(code, wParam, !texts_.yesButtonId.empty(), &yes)) {
        Answer(yes);
        return 1;
    }
    return DefaultHandler(code, wParam, lParam);
}

void MsgBox::Answer(bool yes) {
    CloseWithAnswer(*this, &answer_, yes);
}

}  // namespace orv
