/*
 * Builds the settings window's tab labels and pages, keeps the highlighted label in step with the
 * page list's scroll, and ends the window with confirm or cancel. InitWindow wires the buttons and
 * lists, then calls BuildTabs. Picking a label scrolls to its page, and scrolling highlights the
 * last page whose top has been passed. The pages edit settings_, a copy of the context's settings.
 * Confirm applies that copy; Finish releases the pages, closes the window and posts the answer at
 * most once.
 */
#include "ui/SettingForm.h"

#include "app/AppContext.h"
#include "platform/Paths.h"
#include "ui/DialogWindow.h"
#include "uikit/qt/ListBox.h"
#include "uikit/qt/RichEdit.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

namespace {

// Indexed by page: entry i gives tab i's label text and icon name, in the order BuildTabs creates
// the pages.
constexpr const char* kTabTextIds[SettingForm::kPageCount] = {
    "STRING_TAB_NORMAL", "STRING_TAB_RESOURCE", "STRING_TAB_VERSION"};
constexpr const char* kTabIcons[SettingForm::kPageCount] = {"general", "resource", "version"};

}  // namespace

SettingForm::SettingForm(uikit::Toolkit* toolkit, AppContext& context, SettingHost host,
                         std::function<void(bool)> answer)
    : WindowImplBase(toolkit),
      context_(context),
      host_(std::move(host)),
      answer_(std::move(answer)),
      settings_(context.env) {}

void SettingForm::InitWindow() {
    // The copy is taken again when the window is built, so edits start from the context's settings
    // as they are now, not as they were at construction.
    settings_ = context_.env;
    // Right to left the tab column is on the right: so is the backing's darker column.
    if (layoutDirection() == Qt::RightToLeft) {
        if (uikit::Control* root = FindControl("root")) {
            root->SetBkImage(QStringLiteral("img_bg_rtl.png"));
        }
    }
    for (const char* name : {"btn_close", "btn_cancel"}) {
        AttachClick(name, [this](uikit::Control*) {
            Finish(false);
            return false;
        });
    }
    AttachClick("btn_confirm", [this](uikit::Control*) {
        Confirm();
        return false;
    });
    labels_ = qobject_cast<uikit::ListBox*>(FindControl("setting_btns"));
    pageList_ = qobject_cast<uikit::ListBox*>(FindControl("setting_pages"));
    // Without both lists no tabs or pages are built and pages_ stays all null, which RefreshPages,
    // PageTop and Finish allow for.
    if (labels_ == nullptr || pageList_ == nullptr) {
        return;
    }
    labels_->AttachEvent(uikit::EventType::kSelect, [this](uikit::Control*) {
        SelectTab(labels_->CurSel());
        return true;
    });
    pageList_->AttachEvent(uikit::EventType::kScrollChanged, [this](uikit::Control*) {
        FollowScroll();
        return true;
    });
    BuildTabs();
    // Starts on the first tab with the list back at its top: scrolling by minus the current
    // position lands at 0.
    labels_->SelectItem(0, false);
    pageList_->scrollByPixels(-pageList_->ScrollPosition(), false);
    Highlight(0);
}

void SettingForm::BuildTabs() {
    // Index i must match kTabTextIds, kTabIcons and the layout tab_page<i>.xml.
    pages_ = {new TabPageNormal, new TabPageResource, new TabPageVersion};
    for (int i = 0; i < kPageCount; ++i) {
        if (uikit::Control* label = labels_->AddLayout(QStringLiteral("tab_label.xml"), i)) {
            // The label is named after its index, the same name InitPage gets for its page.
            label->SetName(QString::number(i));
            if (auto* box = qobject_cast<uikit::Container*>(label)) {
                if (uikit::Control* name = box->FindSubControl(QStringLiteral("tab_name"))) {
                    name->SetTextId(QString::fromLatin1(kTabTextIds[i]));
                }
            }
        }
        TabPage* page = pages_[static_cast<size_t>(i)];
        // Each page loads its layout from this window's skin folder, joins the list at its index,
        // and only then binds its controls to this window.
        page->SetContext(GetToolkit(), SkinFolder());
        page->LoadPage(QStringLiteral("tab_page%1.xml").arg(i));
        pageList_->AddAt(page, i);
        page->InitPage(QString::number(i), this);
    }
}

bool SettingForm::Open(QWidget* owner) {
    // The answer is dropped before Close, so a window that never opened posts no answer; the
    // caller learns of the failure from false.
    if (!OpenModalDialog(*this, owner)) {
        answer_ = nullptr;
        Close(0);
        return false;
    }
    return true;
}

void SettingForm::RefreshPages() {
    // Without a flow callback the pages see a default FlowSnapshot.
    const FlowSnapshot flow = host_.flow ? host_.flow() : FlowSnapshot{};
    for (TabPage* page : pages_) {
        if (page != nullptr) {
            page->RefreshPage(flow);
        }
    }
}

void SettingForm::SelectTab(int index) {
    if (pageList_ == nullptr || index < 0 || index >= kPageCount) {
        return;
    }
    Highlight(index);
    // Scrolls by the distance to the page's top. For example, a page top of 400 with the list at
    // 150 scrolls by 250.
    pageList_->scrollByPixels(PageTop(index) - pageList_->ScrollPosition(), true);
}

int SettingForm::PageTop(int index) const {
    const TabPage* page = pages_[static_cast<size_t>(index)];
    return page != nullptr ? page->y() : 0;
}

void SettingForm::Highlight(int index) {
    if (labels_ == nullptr) {
        return;
    }
    // Recorded first, because FollowScroll compares the current page against this value.
    highlighted_ = index;
    if (labels_->CurSel() != index) {
        labels_->SelectItem(index, false);
    }
    for (int i = 0; i < labels_->GetCount(); ++i) {
        auto* label = qobject_cast<uikit::Container*>(labels_->GetItemAt(i));
        if (label == nullptr) {
            continue;
        }
        // The current tab's name is drawn in its disabled colour, its icon lit.
        if (uikit::Control* name = label->FindSubControl(QStringLiteral("tab_name"))) {
            name->SetEnabled(i != index);
        }
        if (uikit::Control* icon = label->FindSubControl(QStringLiteral("tab_icon"))) {
            icon->SetBkImage(QStringLiteral("icon_tab_%1_%2.png")
                                 .arg(QLatin1String(kTabIcons[i]),
                                      QLatin1String(i == index ? "hot" : "normal")));
        }
    }
}

void SettingForm::FollowScroll() {
    if (pageList_ == nullptr) {
        return;
    }
    const int position = pageList_->ScrollPosition();
    // The current page is the last one whose top is at or above the scroll position. For example,
    // tops 0, 500 and 900 at position 600 give page 1.
    int current = 0;
    for (int i = 0; i < kPageCount; ++i) {
        if (PageTop(i) <= position) {
            current = i;
        }
    }
    if (TabPage* page = pages_[static_cast<size_t>(current)]) {
        page->OnScroll();
    }
    // Runs only when the page changes, so scrolling within one page leaves the labels alone.
    if (current != highlighted_) {
        Highlight(current);
    }
}

bool SettingForm::FocusInSpeedField() const {
    auto* field = qobject_cast<uikit::RichEdit*>(FindControl("text_speed"));
    // Compared with the edit's inner field widget, which is the one that holds the focus.
    return field != nullptr && focusWidget() == field->Field();
}

void SettingForm::LeaveField() {
    QWidget* focused = focusWidget();
    if (focused == nullptr) {
        return;
    }
    // The field commits on losing the focus; it is told so also when this window is not
    // the active one (no focus-out event comes then).
    if (auto* field = qobject_cast<uikit::RichEdit*>(focused->parentWidget())) {
        field->FireEvent(uikit::EventType::kKillFocus);
    }
    focused->clearFocus();
}

int64_t SettingForm::HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) {
    if (code == uikit::kMsgKeyDown &&
        (wParam == uikit::kKeyReturn || wParam == uikit::kKeyEscape)) {
        // In the download speed field both keys only leave the field (which commits
        // it, Return having reached the field first); elsewhere they confirm or cancel.
        if (FocusInSpeedField()) {
            LeaveField();
        } else if (wParam == uikit::kKeyReturn) {
            Confirm();
        } else {
            Finish(false);
        }
        // Returns before DefaultHandler, so these keys are never handled twice.
        return 1;
    }
    // Both the title bar's close command and a close request cancel, answering false.
    if ((code == uikit::kMsgSysCommand && wParam == uikit::kSysClose) || code == uikit::kMsgClose) {
        Finish(false);
        return 1;
    }
    return DefaultHandler(code, wParam, lParam);
}

void SettingForm::Confirm() {
    // Once closing has begun, a further confirm, such as a click followed by Return, does nothing.
    if (IsClosing()) {
        return;
    }
    // Leaving a focused speed field commits what it shows.
    LeaveField();
    // The context receives the whole copy together with the executable's path; Finish(true) runs
    // only after this returns.
    context_.ApplySettings(settings_, platform::ExecutablePath());
    Finish(true);
}

void SettingForm::Finish(bool confirmed) {
    if (IsClosing()) {
        return;
    }
    // Every page releases its bindings before the window closes.
    for (TabPage* page : pages_) {
        if (page != nullptr) {
            page->ReleasePage();
        }
    }
    // The answer is moved out and cleared before Close, and IsClosing stops any second Finish, so
    // it is posted at most once. Posting it means it runs after the window has closed.
    std::function<void(bool)> answer = std::move(answer_);
    answer_ = nullptr;
    Close(confirmed ? 1 : 0);
    if (answer) {
        PostAnswer([answer = std::move(answer), confirmed] { answer(confirmed); });
    }
}

}  // namespace orv
