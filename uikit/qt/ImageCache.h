#pragma once
// Images decoded from the skin package's bytes, cached per package path. UI thread only.
#include <QPixmap>
#include <map>
#include <string>

#include "uikit/SkinPackage.h"

namespace uikit {

// Largest image file read from the package.
inline constexpr uint64_t kMaxImageBytes = uint64_t(16) << 20;

class ImageCache {
  public:
    explicit ImageCache(const SkinPackage* package) : package_(package) {}

    // The image at package path `path`; a null pixmap when it is missing, too large or
    // not a decodable image (remembered too, so a missing file is looked up once).
    QPixmap Get(const std::string& path);

    // True when the package has the file (its content is not checked).
    bool Exists(const std::string& path) const;

    void Clear() { images_.clear(); }
    size_t Size() const { return images_.size(); }

  private:
    const SkinPackage* package_;
    std::map<std::string, QPixmap> images_;
};

}  // namespace uikit
