#pragma once
// Shared pieces of the toolkit tests: a window class over any layout, a toolkit on the
// gallery skin (tests/fixtures/gallery) and temporary skin folders.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "uikit/SkinPackage.h"
#include "uikit/qt/Toolkit.h"
#include "uikit/qt/WindowImplBase.h"

namespace orvtest {

inline std::string GalleryFolder() {
    return std::string(ORV_SOURCE_DIR) + "/tests/fixtures/gallery";
}

// Runs deferred deletions (closed windows, removed controls).
inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TestWindow : public uikit::WindowImplBase {
  public:
    TestWindow(uikit::Toolkit* toolkit, QString folder, QString file,
               QString windowClass = "Gallery")
        : WindowImplBase(toolkit),
          folder_(std::move(folder)),
          file_(std::move(file)),
          class_(std::move(windowClass)) {}

    QString SkinFolder() const override { return folder_; }
    QString SkinFile() const override { return file_; }
    QString WindowClassName() const override { return class_; }

    // Like the launcher's windows, makes "CefControl" (a plain control here) unless a
    // test sets its own factory.
    uikit::Control* CreateControl(const QString& element) override {
        if (factory) {
            return factory(element);
        }
        return element == "CefControl" ? new uikit::Control : nullptr;
    }
    int64_t HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) override {
        messages.emplace_back(code, wParam);
        if (onMessage && onMessage(code, wParam)) {
            return 1;
        }
        return DefaultHandler(code, wParam, lParam);
    }
    int Count(uint32_t code) const {
        int count = 0;
        for (const auto& message : messages) {
            count += message.first == code ? 1 : 0;
        }
        return count;
    }

    std::function<uikit::Control*(const QString&)> factory;
    std::function<bool(uint32_t, uikit::WParam)> onMessage;  // true: handled
    std::vector<std::pair<uint32_t, uikit::WParam>> messages;

  private:
    QString folder_;
    QString file_;
    QString class_;
};

// A toolkit reading a skin folder from disk.
struct SkinToolkit {
    explicit SkinToolkit(const std::string& folder, const std::string& language = "en",
                         const std::string& channel = "TW") {
        package.SetDiskFolder(folder);
        toolkit.SetChannel(channel);
        toolkit.Start(uikit::kDefaultTheme, language);
    }
    ~SkinToolkit() { FlushDeletes(); }

    // A created (not shown) window over `folder`/`file`; the toolkit deletes it at the end.
    TestWindow* Open(const QString& folder, const QString& file, QWidget* owner = nullptr) {
        auto* window = new TestWindow(&toolkit, folder, file);
        window->Create(owner, "test", uikit::kStyleDialog);
        return window;
    }

    uikit::SkinPackage package;
    uikit::Toolkit toolkit{&package};
};

// A skin folder in the temporary folder, removed at the end.
class TempSkin {
  public:
    TempSkin() {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() /
                ("uikit-qt-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(root_);
    }
    ~TempSkin() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    // Writes `text` at resources/<relative>.
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = root_ / "resources" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Copies the gallery's resources into this folder.
    void CopyGallery() {
        std::filesystem::copy(GalleryFolder() + "/resources", root_ / "resources",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    std::string Folder() const { return root_.string(); }

  private:
    std::filesystem::path root_;
};

}  // namespace orvtest
