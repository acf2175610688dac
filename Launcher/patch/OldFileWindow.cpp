#include "patch/OldFileWindow.h"

#include <algorithm>

namespace orv {

const uint8_t* OldFileWindow::Bytes(int64_t from, size_t length) {
    const int64_t to = from + int64_t(length);
    if (from >= windowStart_ && to <= windowStart_ + windowLength_) {
        return buffer_ + (from - windowStart_);
    }
    // A miss refills the whole window from `from` on; the seek is skipped when the
    // reads follow each other.
    const int64_t fill = std::min(fileSize_ - from, int64_t(capacity_));
    windowStart_ = from;
    windowLength_ = 0;
    if (from != filePosition_ && std::fseek(file_, long(from), SEEK_SET) != 0) {
        filePosition_ = -1;
        return nullptr;
    }
    const size_t got = std::fread(buffer_, 1, size_t(fill), file_);
    filePosition_ = from + int64_t(got);
    if (got != size_t(fill)) {
        filePosition_ = -1;
        return nullptr;
    }
    windowLength_ = fill;
    return buffer_;
}

}  // namespace orv
