#pragma once
// The pages of the main window's pre-download panel (`tab_predlc`): none, before (the
// offer), download and finish. Each page is a box its layout is loaded into and reaches
// the window, the flow and the worker only through its host. UI thread only: every
// field belongs to the UI thread.
#include <cstdint>
#include <functional>
#include <string>

#include "uikit/qt/Container.h"

class QWidget;

namespace uikit {
class Button;
class Control;
}  // namespace uikit

namespace orv {

// What the pages need of the main window around them. UI thread.
class PreDlcHost {
  public:
    virtual ~PreDlcHost() = default;
    // A flow state holds the transfer engine (the panel starts nothing then).
    virtual bool Blocking() const = 0;
    // The transfer engine is paused, as it last reported.
    virtual bool EnginePaused() const = 0;
    // A pre-download of the announced version was begun before.
    virtual bool StartedBefore() const = 0;
    // The message that the engine is busy with an update.
    virtual void ShowOccupied() = 0;
    // The confirmation window; `confirmed` runs after it closed with confirm.
    virtual void OpenConfirmation(std::function<void()> confirmed) = 0;
    // A request to the worker (kPreDownload* of app/FlowHooks.h).
    virtual void Request(int request) = 0;
    // Tells the game client the pre-download state code.
    virtual void ReportState(int32_t code) = 0;
    // The current language's index in the language table.
    virtual int32_t LanguageIndex() const = 0;
    // The main window (the popup's owner); nullptr when there is none.
    virtual QWidget* MainWindow() const = 0;
};

// Page 0: no pre-download offered.
class TabPreDlc : public uikit::VBox {
  public:
    // `host` outlives the page.
    explicit TabPreDlc(PreDlcHost& host) : host_(host) {}
    // Finds the page's controls and sets their first texts, once the layout is loaded.
    virtual void InitPage() {}
    // Forgets the controls (the window is going).
    virtual void ReleasePage() {}
    // The flow's value for the page (-11: only the texts again, language changed).
    virtual void RefreshPage(int32_t /*value*/) {}
    // Tells the game client what the page stands for.
    virtual void ReportToGame() { host_.ReportState(ReportCode()); }
    virtual int32_t ReportCode() const { return 0; }

  protected:
    // The language text of `id` (UTF-8).
    std::string LanguageText(const char* id) const;
    // Applies a button class and keeps the button's size.
    static void ApplyButtonClass(uikit::Button* button, const char* className);
    // A click anywhere in `box` clicks `button`.
    static void ForwardClicks(uikit::Control* box, uikit::Button* button);

    PreDlcHost& host_;
};

// Page 1: the offer (or the continue of one begun before).
class TabPreDlcBefore : public TabPreDlc {
  public:
    using TabPreDlc::TabPreDlc;
    void InitPage() override;
    void ReleasePage() override;
    void RefreshPage(int32_t value) override;
    int32_t ReportCode() const override;

  private:
    void OnClick();

    uikit::Control* info_ = nullptr;
    uikit::Button* button_ = nullptr;
};

// Page 3: finished.
class TabPreDlcFinish : public TabPreDlc {
  public:
    using TabPreDlc::TabPreDlc;
    void InitPage() override;
    void ReleasePage() override { info_ = nullptr; }
    void RefreshPage(int32_t value) override;
    int32_t ReportCode() const override;

  private:
    uikit::Control* info_ = nullptr;
};

}  // namespace orv
