/*
 * Decodes skin images from the package once each and caches them by package path. Get returns the
 * cached pixmap on a hit; on a miss it reads at most kMaxImageBytes, decodes, and stores the
 * result. A null pixmap is stored as well, so a failing path is not read again.
 */
#include "uikit/qt/ImageCache.h"

#include <QImage>

namespace uikit {

QPixmap ImageCache::Get(const std::string& path) {
    auto found = images_.find(path);
    if (found != images_.end()) {
        return found->second;
    }
    QPixmap pixmap;
    std::string bytes;
    // An empty path, an unreadable or too-large file, or undecodable bytes all leave `pixmap`
    // null.
    if (!path.empty() && package_->ReadFile(path, &bytes, kMaxImageBytes)) {
        QImage image;
        if (image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                               static_cast<int>(bytes.size()))) {
            pixmap = QPixmap::fromImage(image);
        }
    }
    images_.emplace(path, pixmap);
    return pixmap;
}

bool ImageCache::Exists(const std::string& path) const {
    return !path.empty() && package_->HasFile(path);
}

}  // namespace uikit
