/*
 * Reads small files into strings with limits. ReadFileBounded opens a file by path and copies at
 * most a cap. ReadOpenFile takes over an already open descriptor, reads an exact count and closes
 * it.
 */
#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

bool ReadFileBounded(const std::string& path, std::size_t cap, std::string* out) {
    out->clear();
    // O_NONBLOCK keeps a FIFO planted in place of the file from blocking the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    // The type is checked on the opened descriptor, so the regular file that passes the check is
    // the same one that is read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[4096];
    while (ok && out->size() < cap) {
        // Each read asks for the rest of the cap, but at most one buffer: a cap of 5000 reads
        // 4096, then 904, then stops.
        std::size_t want = cap - out->size();
        if (want > sizeof(buffer)) {
            want = sizeof(buffer);
        }
        ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            out->append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (!ok) {
        out->clear();
    }
    return ok;
}

bool ReadOpenFile(int fd, uint64_t count, std::string* out) {
    if (fd < 0) {
        return false;
    }
    bool ok = out != nullptr;
    std::string bytes;
    if (ok) {
        try {
            bytes.resize(static_cast<size_t>(count));
        } catch (const std::exception&) {
            ok = false;
        }
    }
    size_t done = 0;
    while (ok && done < bytes.size()) {
        // A zero read (end of file before `count`) fails just like an error; *out keeps its old
        // content unless every byte arrives.
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            ok = false;
        }
    }
    ::close(fd);
    if (ok) {
        out->swap(bytes);
    }
    return ok;
}

}  // namespace platform
