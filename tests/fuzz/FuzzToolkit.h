#pragma once
// The toolkit for the fuzz entries that build windows: one offscreen application and a
// toolkit over a copy of the gallery skin in a temporary folder, kept for the process.
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "uikit/SkinPackage.h"
#include "uikit/qt/Toolkit.h"
#include "uikit/qt/WindowImplBase.h"

namespace orvfuzz {

class FuzzWindow : public uikit::WindowImplBase {
  public:
    FuzzWindow(uikit::Toolkit* toolkit, QString folder)
        : WindowImplBase(toolkit), folder_(std::move(folder)) {}
    QString SkinFolder() const override { return folder_; }
    QString SkinFile() const override { return "skin.xml"; }
    QString WindowClassName() const override { return "Fuzz"; }

  private:
    QString folder_;
};

class FuzzToolkit {
  public:
    // The one toolkit of the process. It is never destroyed: the application must
    // outlive every window a run left open; only its folder is removed at exit.
    static FuzzToolkit& Instance() {
        static FuzzToolkit* const toolkit = new FuzzToolkit;
        static const int removal = std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(toolkit->root_, error);
        });
        (void)removal;
        return *toolkit;
    }

    // Writes `text` as the layout of the skin folder `folder`.
    void WriteLayout(const std::string& folder, const std::string& text) {
        const std::filesystem::path path =
            root_ / "resources" / uikit::kDefaultTheme / folder / "skin.xml";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // A created window over `folder`/skin.xml; closed windows go at the next Flush.
    FuzzWindow* Open(const QString& folder) {
        auto* window = new FuzzWindow(&toolkit_, folder);
        window->Create(nullptr, "fuzz", uikit::kStyleDialog);
        return window;
    }

    // Delivers what the run posted (layout, polish and update requests), then deletes the
    // closed windows. Leaving the other events queued made every later deletion scan a
    // longer queue, and the entries slowed down the longer they ran.
    static void Flush() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

  private:
    FuzzToolkit() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        root_ = std::filesystem::temp_directory_path() /
                ("orv-fuzz-skin-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        std::filesystem::copy(std::string(ORV_SOURCE_DIR) + "/tests/fixtures/gallery/resources",
                              root_ / "resources",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        package_.SetDiskFolder(root_.string());
        toolkit_.Start(uikit::kDefaultTheme, "en");
    }

    int argc_ = 1;
    char name_[5] = "fuzz";
    char* argv_[2] = {name_, nullptr};
    QApplication application_{argc_, argv_};
    std::filesystem::path root_;
    uikit::SkinPackage package_;
    uikit::Toolkit toolkit_{&package_};
};

}  // namespace orvfuzz
