#pragma once
// The main window's test fixture: the window on the built-in skin, offscreen, with a
// context of its own, a temporary game folder and hooks that count exits and answer
// the disk-space query; and helpers to run events and find open dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QVariant>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/AppContext.h"
#include "app/FlowKinds.h"
#include "app/Messages.h"
#include "app/WindowNames.h"
#include "base/FileUtil.h"
#include "platform/InstanceLock.h"
#include "support/CurrentDir.h"
#include "support/InlineUiThread.h"
#include "support/TempDir.h"
#include "ui/AssetText.h"
#include "ui/MainForm.h"
#include "ui/SetupPathForm.h"
#include "uikit/BuiltinSkin.h"
#include "uikit/SkinPackage.h"
#include "uikit/qt/Control.h"
#include "uikit/qt/Progress.h"
#include "uikit/qt/TabBox.h"
#include "uikit/qt/Toolkit.h"

namespace orvtest {

using namespace orv;

inline constexpr int64_t kGiB = int64_t(1) << 30;

inline FlowSnapshot State(int32_t id, int32_t kind) {
    FlowSnapshot flow;
    flow.stateId = id;
    flow.stateKind = kind;
    return flow;
}

// Points XDG_RUNTIME_DIR at a folder of the test's own while it lives (a game lock taken
// there is seen by this process only), then puts the old value back.
class ScopedRuntimeDir {
  public:
    explicit ScopedRuntimeDir(const std::string& folder) {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder));
    }
    ~ScopedRuntimeDir() {
        if (had_) {
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(old_));
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
    }
    ScopedRuntimeDir(const ScopedRuntimeDir&) = delete;
    ScopedRuntimeDir& operator=(const ScopedRuntimeDir&) = delete;

  private:
    bool had_ = false;
    std::string old_;
};

inline void RunEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The newest open window of `windowClass`, or nullptr.
inline uikit::WindowImplBase* OpenWindow(const QString& windowClass) {
    uikit::WindowImplBase* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<uikit::WindowImplBase*>(widget);
        if (window != nullptr && !window->IsClosing() &&
            window->property("orvWindowClass").toString() == windowClass) {
            found = window;
        }
    }
    return found;
}

class MainFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(package_.OpenMemory(uikit::BuiltinSkinPackage()));
        toolkit_ = std::make_unique<uikit::Toolkit>(&package_);
        ASSERT_TRUE(toolkit_->Start(uikit::kDefaultTheme, "en"));
        context_.env.gamePath = game_.path() + "/";
        FlowHooks hooks;
        hooks.closeMainWindow = [this] { ++exits_; };
        hooks.diskSpace = [this](const std::string&, uint64_t* available) {
            *available = space_;
            return space_ != 0;
        };
        context_.SetHooks(hooks);
        form_ = new MainForm(toolkit_.get(), context_);
        form_->Open("");
        for (const std::string& problem : toolkit_->Problems().Reported()) {
            ADD_FAILURE() << problem;
        }
    }
    void TearDown() override {
        toolkit_->Shutdown();
        RunEvents();
    }

    uikit::Control* Find(const char* name) const { return form_->FindControl(name); }
    QString Text(const char* id) const { return toolkit_->Text(id); }
    int Page() const { return qobject_cast<uikit::TabBox*>(Find("tab_assets"))->CurSel(); }
    int Progress() const {
        return qobject_cast<uikit::Progress*>(
                   Find("tab_assets")->findChildren<uikit::Progress*>("progress").at(0))
            ->Value();
    }
    void InstallClient() { ASSERT_TRUE(WriteWholeFile(game_ / "ZEMA.exe", "client")); }

    orvtest::TempDir game_;
    uikit::SkinPackage package_;
    std::unique_ptr<uikit::Toolkit> toolkit_;
    AppContext context_;
    MainForm* form_ = nullptr;
    int exits_ = 0;
    uint64_t space_ = uint64_t(100) << 30;  // what the disk-space hook answers; 0: unknown
};

}  // namespace orvtest
