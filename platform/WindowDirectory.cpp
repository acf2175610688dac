/*
 * Keeps the Linux registry of window endpoints in <runtime>/windows as "<id>.rec" text records
 * beside "<id>.sock" sockets. A record holds the lines "pid N", "class C" and "prop NAME VALUE".
 * WriteWindowRecord writes them through a temporary file and rename, and ParseWindowRecord reads
 * them back under the same token rules. AllocateWindowId hands out ids from a counter file under
 * flock. EnumerateWindows lists records by ascending id and deletes those whose process or
 * listener is gone; the Find functions go through it, so they can delete files too.
 */
#include "platform/WindowDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/Process.h"
#include "platform/UnixSocket.h"

namespace platform {
namespace {

constexpr std::size_t kMaxRecordBytes = 4096;
constexpr std::size_t kMaxToken = 128;
constexpr std::size_t kMaxProperties = 64;
constexpr int64_t kProbeMs = 200;
constexpr int64_t kCounterLockMs = 2000;

std::string RecordPath(const std::string& runtimeDir, uint64_t id) {
    return WindowsFolder(runtimeDir) + "/" + std::to_string(id) + ".rec";
}

// Decimal digits only, at most `maxDigits`, no sign; false otherwise.
bool ParseDecimal(const std::string& text, std::size_t maxDigits, uint64_t* out) {
    // The digit limit rules out overflow: 19 digits stay below 2^64, a 9-digit pid fits an int,
    // and an 18-digit counter leaves room for last + 1.
    if (text.empty() || text.size() > maxDigits) {
        return false;
    }
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    *out = value;
    return true;
}

bool ValidToken(const std::string& token) {
    if (token.empty() || token.size() > kMaxToken) {
        return false;
    }
    // Only characters 0x21 to 0x7E pass, so a token can hold no space or newline and cannot break
    // the line and space format.
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::vector<std::string> SplitSpaces(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    // Every space ends a token: an empty line gives one empty token, "a  b" gives "a", "", "b",
    // and the result is never empty, which ParseWindowRecord relies on for tokens[0].
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        tokens.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

// Reads a record file of our own user, refusing links, other owners and large files.
bool ReadRecordFile(const std::string& path, std::string* out) {
    // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps open from hanging on a FIFO. The
    // type, owner and size are then checked on the opened descriptor rather than on the path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        st.st_size < 0 || static_cast<uint64_t>(st.st_size) > kMaxRecordBytes) {
        CloseFd(fd);
        return false;
    }
    char buffer[kMaxRecordBytes];
    std::size_t done = 0;
    while (done < sizeof(buffer)) {
        const ssize_t got = ::read(fd, buffer + done, sizeof(buffer) - done);
        if (got == 0) {
            break;
        }
        if (got < 0 && errno != EINTR) {
            CloseFd(fd);
            return false;
        }
        done += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    CloseFd(fd);
    out->assign(buffer, done);
    return true;
}

bool ReadRecord(const std::string& runtimeDir, uint64_t id, WindowRecord* record) {
    std::string text;
    if (!ReadRecordFile(RecordPath(runtimeDir, id), &text) || !ParseWindowRecord(text, record)) {
        return false;
    }
    record->id = id;
    return true;
}

// False only when the socket certainly has no listener (or is missing).
bool SocketListens(const std::string& runtimeDir, uint64_t id) {
    const int fd = ConnectUnix(WindowSocketPath(runtimeDir, id), NowMs() + kProbeMs);
    if (fd >= 0) {
        CloseFd(fd);
        return true;
    }
    // Only a refused connection or a missing socket counts as dead; a timeout is taken as alive,
    // so a busy endpoint is not removed.
    return fd != -ECONNREFUSED && fd != -ENOENT;
}

// The id of a record file name "<digits>.rec", or 0.
uint64_t RecordId(const std::string& name) {
    const std::string suffix = ".rec";
    // "12.rec" gives 12, while ".rec", "x.rec" and "0.rec" give 0, so 0 never names an endpoint.
    if (name.size() <= suffix.size() || name.compare(name.size() - 4, 4, suffix) != 0) {
        return 0;
    }
    uint64_t id = 0;
    return ParseDecimal(name.substr(0, name.size() - 4), 19, &id) ? id : 0;
}

bool LockWithDeadline(int fd) {
    const int64_t deadline = NowMs() + kCounterLockMs;
    // The lock is polled every millisecond, so a holder that never releases it makes allocation
    // fail after 2 seconds.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || NowMs() >= deadline) {
            return false;
        }
        ::usleep(1000);
    }
    return true;
}

}  // namespace

std::string WindowsFolder(const std::string& runtimeDir) {
    return runtimeDir + "/windows";
}

std::string WindowSocketPath(const std::string& runtimeDir, uint64_t id) {
    return WindowsFolder(runtimeDir) + "/" + std::to_string(id) + ".sock";
}

bool ParseWindowRecord(const std::string& text, WindowRecord* out) {
    if (text.size() > kMaxRecordBytes) {
        return false;
    }
    WindowRecord record;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        const std::vector<std::string> tokens = SplitSpaces(text.substr(start, end - start));
        start = end + 1;
        uint64_t pid = 0;
        // Repeated pid or class lines overwrite earlier ones. Once 64 properties are held, any
        // further prop line, even for an existing name, fails the whole parse.
        if (tokens[0] == "pid" && tokens.size() == 2 && ParseDecimal(tokens[1], 9, &pid) &&
            pid > 0) {
            record.pid = static_cast<int>(pid);
        } else if (tokens[0] == "class" && tokens.size() == 2 && ValidToken(tokens[1])) {
            record.className = tokens[1];
        } else if (tokens[0] == "prop" && tokens.size() == 3 && ValidToken(tokens[1]) &&
                   ValidToken(tokens[2]) && record.properties.size() < kMaxProperties) {
            record.properties[tokens[1]] = tokens[2];
        } else if (!(tokens.size() == 1 && tokens[0].empty())) {
            return false;
        }
    }
    // A record without a positive pid is rejected even when its class and prop lines are valid.
    if (record.pid <= 0) {
        return false;
    }
    *out = std::move(record);
    return true;
}

bool WriteWindowRecord(const std::string& runtimeDir, const WindowRecord& record) {
    // Example text: "pid 42\nclass Main\nprop main 7\n".
    std::string text = "pid " + std::to_string(record.pid) + "\n";
    if (!record.className.empty()) {
        if (!ValidToken(record.className)) {
            return false;
        }
        text += "class " + record.className + "\n";
    }
    for (const auto& [name, value] : record.properties) {
        if (!ValidToken(name) || !ValidToken(value)) {
            return false;
        }
        text += "prop " + name + " " + value + "\n";
    }
    if (text.size() > kMaxRecordBytes || record.properties.size() > kMaxProperties) {
        return false;
    }
    const std::string path = RecordPath(runtimeDir, record.id);
    const std::string temporary = path + ".tmp";
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    CloseFd(fd);
    // rename swaps the record in one step, so a reader sees the old text or the new one, never a
    // partial file.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void RemoveWindowFiles(const std::string& runtimeDir, uint64_t id) {
    ::unlink(RecordPath(runtimeDir, id).c_str());
    ::unlink(WindowSocketPath(runtimeDir, id).c_str());
}

uint64_t AllocateWindowId(const std::string& runtimeDir) {
    const std::string path = WindowsFolder(runtimeDir) + "/counter";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return 0;
    }
    if (!LockWithDeadline(fd)) {
        CloseFd(fd);
        return 0;
    }
    char buffer[32];
    const ssize_t got = ::pread(fd, buffer, sizeof(buffer), 0);
    uint64_t last = 0;
    // A damaged counter starts again at 1; the endpoint skips ids whose socket exists.
    if (got <= 0 || !ParseDecimal(std::string(buffer, static_cast<std::size_t>(got)), 18, &last)) {
        last = 0;
    }
    const std::string next = std::to_string(last + 1);
    const bool stored = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, next.data(), next.size(), 0) ==
                                                       static_cast<ssize_t>(next.size());
    CloseFd(fd);  // also drops the lock
    return stored ? last + 1 : 0;
}

std::vector<WindowRecord> EnumerateWindows(const std::string& runtimeDir) {
    std::vector<WindowRecord> records;
    DIR* dir = ::opendir(WindowsFolder(runtimeDir).c_str());
    if (dir == nullptr) {
        return records;
    }
    std::vector<uint64_t> ids;
    while (const dirent* entry = ::readdir(dir)) {
        const uint64_t id = RecordId(entry->d_name);
        if (id != 0) {
            ids.push_back(id);
        }
    }
    ::closedir(dir);
    // readdir gives names in no set order; sorting the numeric ids restores creation order.
    std::sort(ids.begin(), ids.end());
    for (uint64_t id : ids) {
        WindowRecord record;
        // An unreadable or malformed record is skipped but left in place; only a dead process or a
        // socket without a listener leads to removal.
        if (!ReadRecord(runtimeDir, id, &record)) {
            continue;
        }
        if (!ProcessAlive(record.pid) || !SocketListens(runtimeDir, id)) {
            RemoveWindowFiles(runtimeDir, id);
            continue;
        }
        records.push_back(std::move(record));
    }
    return records;
}

uint64_t FindWindowByProperty(const std::string& runtimeDir, const std::string& name) {
    for (const WindowRecord& record : EnumerateWindows(runtimeDir)) {
        auto found = record.properties.find(name);
        // The property must hold the endpoint's own id in decimal: endpoint 7 matches only the
        // value "7".
        if (found != record.properties.end() && found->second == std::to_string(record.id)) {
            return record.id;
        }
    }
    return 0;
}

uint64_t FindWindowByClass(const std::string& runtimeDir, const std::string& className) {
    for (const WindowRecord& record : EnumerateWindows(runtimeDir)) {
        if (record.className == className) {
            return record.id;
        }
    }
    return 0;
}

bool IsWindow(const std::string& runtimeDir, uint64_t id) {
    WindowRecord record;
    // Unlike EnumerateWindows, a failed check here removes nothing.
    return id != 0 && ReadRecord(runtimeDir, id, &record) && ProcessAlive(record.pid) &&
           SocketListens(runtimeDir, id);
}

}  // namespace platform
