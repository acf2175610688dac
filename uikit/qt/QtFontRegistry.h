#pragma once
// The Qt implementation of FontRegistry: font files become application fonts, the
// logical faces "system" and "button" resolve per weight to the registered families
// (the application's default family when none is set), and one switch turns text
// anti-aliasing on or off for every font it hands out. UI thread only.
#include <QFont>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "uikit/FontRegistry.h"
#include "uikit/qt/GlobalResources.h"

namespace uikit {

class QtFontRegistry : public FontRegistry {
  public:
    QtFontRegistry() = default;
    ~QtFontRegistry() override;
    QtFontRegistry(const QtFontRegistry&) = delete;
    QtFontRegistry& operator=(const QtFontRegistry&) = delete;

    std::vector<std::string> AddFontFile(const std::string& path) override;
    void RemoveFontFile(const std::string& path) override;
    void SetFaceNames(const FaceNames& faces) override;
    void SetTextAntiAlias(bool on) override;

    bool TextAntiAlias() const { return antiAlias_; }
    const FaceNames& Faces() const { return faces_; }

    // The font for `wanted`: logical faces mapped to the registered family of its weight.
    QFont Resolve(const FontSpec& wanted) const;

    // Called after the faces or the anti-alias switch changed (the toolkit refreshes
    // the fonts of its windows).
    void SetChangedCallback(std::function<void()> callback) { changed_ = std::move(callback); }

  private:
    void Changed();

    std::map<std::string, int> added_;  // path -> application font id
    FaceNames faces_;
    bool antiAlias_ = false;
    std::function<void()> changed_;
};

}  // namespace uikit
