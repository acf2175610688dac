#include "platform/Autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/FileRead.h"
#include "platform/Paths.h"

namespace platform {
namespace {

constexpr std::size_t kEntryCap = 64 * 1024;
constexpr char kExecKey[] = "Exec=";

std::string ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return config;
    }
    std::string home = HomeDir();
    return home.empty() ? "" : home + "/.config";
}

// The Exec value for `executable`: one argument in double quotes. Inside the quotes
// '"', '`', '$' and '\' take a backslash; then the string-value rules of the file
// double every backslash, and '%' is written "%%" so it is no field code. False for
// a path the format cannot hold (control characters would break the line).
bool ExecValue(const std::string& executable, std::string* value) {
    if (executable.empty()) {
        return false;
    }
    std::string quoted = "\"";
    for (char c : executable) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    value->clear();
    for (char c : quoted) {
        if (c == '\\') {
            *value += "\\\\";
        } else if (c == '%') {
            *value += "%%";
        } else {
            *value += c;
        }
    }
    return true;
}

// Creates `folder` and its missing parents, new ones with mode 0700.
bool MakeFolders(const std::string& folder) {
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') {
            continue;
        }
        std::string part = folder.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Replaces `path` by `text` through a temporary file in the same folder, so a reader
// sees either the old or the new entry, never half of one.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace

std::string AutostartEntryPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return "";
    }
    std::string config = ConfigHome();
    return config.empty() ? "" : config + "/autostart/" + name + ".desktop";
}

bool AutostartEntryMatches(const std::string& name, const std::string& executable) {
    std::string path = AutostartEntryPath(name);
    std::string expected;
    std::string text;
    if (path.empty() || !ExecValue(executable, &expected) ||
        !ReadFileBounded(path, kEntryCap, &text)) {
        return false;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (line.compare(0, sizeof(kExecKey) - 1, kExecKey) == 0) {
            return line.substr(sizeof(kExecKey) - 1) == expected;
        }
        start = end + 1;
    }
    return false;
}

bool WriteAutostartEntry(const std::string& name, const std::string& executable) {
    std::string path = AutostartEntryPath(name);
    std::string exec;
    if (path.empty() || !ExecValue(executable, &exec)) {
        return false;
    }
    if (!MakeFolders(path.substr(0, path.rfind('/')))) {
        return false;
    }
    std::string text = "[Desktop Entry]\nType=Application\nName=Orvanta Launcher\n";
    text += std::string(kExecKey) + exec + "\nX-GNOME-Autostart-enabled=true\n";
    return WriteFileAtomically(path, text);
}

bool RemoveAutostartEntry(const std::string& name) {
    std::string path = AutostartEntryPath(name);
    if (path.empty()) {
        return false;
    }
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace platform
