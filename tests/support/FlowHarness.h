#pragma once
// A flow built from values for tests: a context of its own (not the process's), an
// engine built by the launcher's own setup (started only when a test installs its
// hooks), and a view that records what the flow showed. The
// view's calls arrive on the calling thread; a test that runs the flow on a worker
// reads the record under its lock.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "main/EngineSetup.h"
#include "transfer/DownloadEngine.h"
#include "update/Flow.h"
#include "update/FlowView.h"

namespace orvtest {

class RecordingView : public orv::FlowView {
  public:
    void Refresh(const orv::FlowSnapshot&) override { Note("refresh"); }
    void CheckProgress(int32_t percent) override { Note("check " + std::to_string(percent)); }
    void DownloadSize(uint64_t total, int64_t done) override {
        Note("size " + std::to_string(total) + " " + std::to_string(done));
    }
    void RefreshGameButton(const orv::FlowSnapshot&) override { Note("game-button"); }
    void PreDownloadPage(int32_t page, int64_t value) override {
        Note("page " + std::to_string(page) + " " + std::to_string(value));
    }
    void ReloadContent() override { Note("reload-content"); }
    void ShowMain() override { Note("show"); }
    void HideMain() override { Note("hide"); }
    void ShowMessageBox(const orv::MessageBoxRequest& box) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            boxes_.push_back(box);
        }
        Note("box " + box.contentId);
        if (answerBoxes_) {
            answerBoxes_(box);
        }
    }

    // Called with every box after it was recorded (the test answers it there).
    void AnswerBoxesWith(std::function<void(const orv::MessageBoxRequest&)> answer) {
        answerBoxes_ = std::move(answer);
    }
    bool Got(const std::string& call) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& c : calls_) {
            if (c == call) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<orv::MessageBoxRequest> Boxes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
        boxes_.clear();
    }

  private:
    void Note(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<orv::MessageBoxRequest> boxes_;
    std::function<void(const orv::MessageBoxRequest&)> answerBoxes_;
};

// The flow and what it works with, from values: a context of its own, the engine made
// as the launcher makes it, and the recording view. `hooks` are the context's hooks.
struct FlowHarness {
    explicit FlowHarness(orv::FlowHooks hooks = {}) { context.SetHooks(std::move(hooks)); }

    orv::AppContext context;
    RecordingView view;
    orv::EngineSetup setup{context, view};
    orv::DownloadEngine& engine = setup.Engine();
    orv::Flow flow{context, engine, view};
};

}  // namespace orvtest
