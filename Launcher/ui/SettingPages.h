#pragma once
// The pages of the settings window: each a list element of the page list, built from
// its layout ("tab_page<index>.xml") and bound to the window's copy of the settings.
// UI thread only: every field belongs to the UI thread.
#include <string>

#include "uikit/qt/ListBox.h"
#include "update/FlowView.h"

namespace uikit {
class RichEdit;
}  // namespace uikit

namespace orv {

class SettingForm;

class TabPage : public uikit::ListContainerElement {
  public:
    // Binds the page's controls; `window` outlives the page.
    virtual void InitPage(const QString& name, SettingForm* window);
    virtual void ReleasePage() {}
    // Brings enabled states and shown values up to the flow's current state.
    virtual void RefreshPage(const FlowSnapshot& /*flow*/) {}
    // The page list scrolled (no page acts on it).
    virtual void OnScroll() {}
    // Loads the page's layout and takes the height its root box asks for.
    bool LoadPage(const QString& file);

  protected:
    uikit::Control* Find(const char* name) const;
    void SetTip(const char* control, const char* textId);
    SettingForm* window_ = nullptr;
};

// The language (where the channel lets the player choose), start with the system,
// closing, automatic updates and the two speed limits.
class TabPageNormal : public TabPage {
  public:
    void InitPage(const QString& name, SettingForm* window) override;

  private:
    // Fills the language chooser and binds it to the language fields, or hides it in a
    // channel that fixes the language.
    void BindLanguage();
    // Binds a no-limit/limit pair with its speed field to a limit flag and a speed.
    void BindSpeed(const char* noLimit, const char* limit, const char* field, bool* limitOn,
                   int32_t* speed);
    void BindOption(const char* name, bool* field, bool value);
};

// The game folder (picked at once, independent of confirm) and the repair.
class TabPageResource : public TabPage {
  public:
    void InitPage(const QString& name, SettingForm* window) override;
    void RefreshPage(const FlowSnapshot& flow) override;
    // A folder the picker returned: taken when it holds the game client, else refused
    // with a message box over the settings window.
    void ChooseGameFolder(const std::string& folder);

  private:
    void Repair();
};

// Launcher and game versions with their update buttons, and the two document links.
class TabPageVersion : public TabPage {
  public:
    void InitPage(const QString& name, SettingForm* window) override;
    void RefreshPage(const FlowSnapshot& flow) override;

  private:
    void StartUpdate(bool launcher);
};

}  // namespace orv
