#pragma once
// The pages of the main window's asset band (`tab_assets`): none, setup, download and
// check. Each page is a box its layout is loaded into; the main window creates them in
// that order and hands the flow's progress to the current one. UI thread only.
#include <QString>
#include <cstdint>
#include <functional>

#include "uikit/qt/Container.h"

namespace uikit {
class Label;
class Progress;
}  // namespace uikit

namespace orv {

class AppContext;

class TabAsset : public uikit::VBox {
  public:
    TabAsset() = default;
    // Finds the page's controls and sets their first texts, once the layout is loaded.
    virtual void InitPage() {}
    // Forgets the controls (the window is going).
    virtual void ReleasePage() {}
    // Applies the texts again when the page becomes the selected one.
    virtual void RefreshPage() {}
    // The language text of `id` (UTF-8).
    std::string LanguageText(const char* id) const;
};

// The game is not installed: where it will go, with the button to change that.
class TabAssetSetup : public TabAsset {
  public:
    // `context` outlives the page; `changePath` runs on a click of the folder button.
    TabAssetSetup(AppContext& context, std::function<void()> changePath)
        : context_(context), changePath_(std::move(changePath)) {}
    void InitPage() override;
    void ReleasePage() override;
    void RefreshPage() override;

  private:
    AppContext& context_;
    std::function<void()> changePath_;
    uikit::Label* title_ = nullptr;
    uikit::Label* path_ = nullptr;
};

// Preparing and checking: a counter and the progress bar.
class TabAssetCheck : public TabAsset {
  public:
    void InitPage() override;
    void ReleasePage() override;
    // Progress 0..100.
    void CheckProgress(int32_t percent);

  private:
    uikit::Label* counter_ = nullptr;
    uikit::Progress* progress_ = nullptr;
};

}  // namespace orv
