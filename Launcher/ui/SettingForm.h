#pragma once
// The settings window ("SettingForm", setting/skin.xml): three pages one below the
// other in a scrolling list with the tab labels beside them following the scroll. It
// edits a copy of the player's settings; confirm hands the copy to the context, which
// stores what changed and passes it on to the worker; cancel drops it. Picking the game
// folder, repair and the update buttons act at once. UI thread only: every field
// belongs to the UI thread.
#include <array>
#include <functional>
#include <string>

#include "app/AppContext.h"
#include "ui/SettingPages.h"
#include "uikit/qt/WindowImplBase.h"
#include "update/FlowView.h"

namespace uikit {
class ListBox;
}  // namespace uikit

namespace orv {

// What the settings window needs of its owner.
struct SettingHost {
    std::function<FlowSnapshot()> flow;  // the flow's last published state
    std::function<void()> refreshMain;   // the game folder changed: redraw the main window
    std::function<void()> hideMain;      // the game was brought to the front
    std::function<void(const std::string& key)> openLink;  // a link key of the URL table
};

class SettingForm : public uikit::WindowImplBase {
  public:
    static constexpr int kPageCount = 3;

    // `context` outlives the window; `answer` (may be empty) gets true after confirm and
    // false after cancel, posted once the window has closed.
    SettingForm(uikit::Toolkit* toolkit, AppContext& context, SettingHost host,
                std::function<void(bool confirmed)> answer);

    QString SkinFolder() const override { return QStringLiteral("setting"); }
    QString SkinFile() const override { return QStringLiteral("skin.xml"); }
    QString WindowClassName() const override { return QStringLiteral("SettingForm"); }

    void InitWindow() override;
    int64_t HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) override;

    bool Open(QWidget* owner);
    // Runs every page's RefreshPage with the flow's state.
    void RefreshPages();
    // Selects tab `index` and scrolls its page to the top of the list.
    void SelectTab(int index);
    int HighlightedTab() const { return highlighted_; }

    // For the pages.
    EnvSettings& Settings() { return settings_; }
    AppContext& Context() { return context_; }
    const SettingHost& Host() const { return host_; }
    TabPage* Page(int index) const { return pages_[static_cast<size_t>(index)]; }
    // Closes the window without applying.
    void Cancel() { Finish(false); }

  private:
    void BuildTabs();
    void Highlight(int index);
    void FollowScroll();
    int PageTop(int index) const;
    bool FocusInSpeedField() const;
    // Takes the focus from the focused control, committing a speed field.
    void LeaveField();
    void Confirm();
    void Finish(bool confirmed);

    AppContext& context_;
    SettingHost host_;
    std::function<void(bool)> answer_;
    EnvSettings settings_;  // the copy the pages edit
    uikit::ListBox* labels_ = nullptr;
    uikit::ListBox* pageList_ = nullptr;
    std::array<TabPage*, kPageCount> pages_{};
    int highlighted_ = -1;
};

}  // namespace orv
