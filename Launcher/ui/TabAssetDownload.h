#pragma once
// The asset band's download page: what has arrived of how much, the time left (or that
// the download is paused or stopped), the speed, the progress bar and the pause button
// (a continue button while stopped). UI thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/TabAsset.h"

namespace uikit {
class Button;
}

namespace orv {

class TabAssetDownload : public TabAsset {
  public:
    // `context` outlives the page (language index, the pause request); `resume` continues
    // a stopped download.
    TabAssetDownload(AppContext& context, std::function<void()> resume)
        : context_(context), resume_(std::move(resume)) {}
    void InitPage() override;
    void ReleasePage() override;
    void RefreshPage() override;

    // Which language text holds the info line: the launcher's own update or the game's.
    void SetLauncherUpdate(bool launcher) { launcherUpdate_ = launcher; }
    // Whether the transfers are paused now (for RefreshPage).
    void SetPaused(bool paused) { paused_ = paused; }
    // Whether the page shows a download that stopped (a failure the player did not
    // retry): its last figures stay and the button continues it (for RefreshPage).
    void SetStopped(bool stopped);

    void DownloadSize(int64_t total, int64_t done);
    void DownloadSpeed(double bytesPerSecond, int32_t remainingSeconds);
    void DownloadPaused(bool paused);
    // Automatic retry round `round` of `rounds` waits (0: no longer), shown in place of
    // the time left.
    void Reconnecting(int32_t round, int32_t rounds);
    // An apply reports through the check progress: the pause button goes.
    void CheckProgress(int32_t percent);

    int64_t Total() const { return total_; }
    int64_t Done() const { return done_; }

  private:
    void ShowInfo();
    void ShowSpeed();
    void ShowTime();
    void ShowControl(bool continueLook);

    AppContext& context_;
    std::function<void()> resume_;
    uikit::Label* info_ = nullptr;
    uikit::Label* time_ = nullptr;
    uikit::Label* speed_ = nullptr;
    uikit::Progress* progress_ = nullptr;
    uikit::Button* control_ = nullptr;
    // The last values the flow reported.
    int64_t total_ = 0;
    int64_t done_ = 0;
    double bytesPerSecond_ = 0.0;
    int32_t remaining_ = 0;
    bool launcherUpdate_ = false;
    bool paused_ = false;
    bool stopped_ = false;
    // "2/5" while an automatic retry round waits; "" otherwise.
    std::string reconnectText_;
};

}  // namespace orv
