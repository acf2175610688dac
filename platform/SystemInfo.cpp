/*
 * Gathers the Linux machine's description and identity: kernel version from uname, distribution
 * name from os-release, processor model from /proc/cpuinfo, machine id, host name, its first IPv4
 * address and the network hardware addresses. Files are read through ReadFileBounded with a 64 KiB
 * cap. The pure parsers KernelVersionOf and PrettyNameOf take the text that the live calls read,
 * so they can be tested on their own.
 */
#include "platform/SystemInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/FileRead.h"

namespace platform {
namespace {

constexpr std::size_t kInfoFileCap = 64 * 1024;
constexpr std::size_t kHostNameBuffer = 1024;

bool IsSpace(char c) {
    // Form feed is not counted as space.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v';
}

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsSpace(text[end - 1])) {
        --end;
    }
    // All-space or empty text gives "".
    return text.substr(begin, end - begin);
}

// Each line of `text` in turn; `visit` returns true to stop.
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // A last line without '\n' is still visited; a final '\n' adds no empty line, while empty
        // lines in between are visited as "".
        if (visit(text.substr(start, end - start))) {
            return;
        }
        start = end + 1;
    }
}

// Undoes the shell-style quoting os-release allows: "..." with \ escapes, or '...'.
std::string Unquote(const std::string& value) {
    // Single-quoted text is taken literally, with no escapes.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        return value.substr(1, value.size() - 2);
    }
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return value;
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // A backslash makes the next character literal: "a\"b" in double quotes gives a"b. A
        // backslash just before the closing quote is kept as is.
        if (value[i] == '\\' && i + 2 < value.size()) {
            ++i;
        }
        out += value[i];
    }
    return out;
}

}  // namespace

std::string KernelVersionOf(const std::string& release) {
    std::string parts[3] = {"0", "0", "0"};
    std::size_t pos = 0;
    for (int index = 0; index < 3; ++index) {
        if (index > 0) {
            // Stops at the first missing ".digit": "6.1.0-18-amd64" gives 6.1.0, "5.15" gives
            // 5.15.0, "4.x" gives 4.0.0.
            if (pos + 1 >= release.size() || release[pos] != '.' ||
                !std::isdigit(static_cast<unsigned char>(release[pos + 1]))) {
                break;
            }
            ++pos;
        }
        std::size_t begin = pos;
        while (pos < release.size() && std::isdigit(static_cast<unsigned char>(release[pos]))) {
            ++pos;
        }
        if (pos == begin) {
            break;
        }
        // Drop leading zeros but keep one digit, and keep absurd lengths bounded.
        std::string digits = release.substr(begin, std::min<std::size_t>(pos - begin, 9));
        std::size_t nonZero = digits.find_first_not_of('0');
        parts[index] = nonZero == std::string::npos ? "0" : digits.substr(nonZero);
    }
    return parts[0] + "." + parts[1] + "." + parts[2];
}

std::string PrettyNameOf(const std::string& osRelease) {
    std::string name;
    ForEachLine(osRelease, [&name](const std::string& line) {
        static constexpr char kKey[] = "PRETTY_NAME=";
        // The key must start the line exactly, and the first matching line wins.
        if (line.compare(0, sizeof(kKey) - 1, kKey) != 0) {
            return false;
        }
        // Spaces around the value and inside the quotes are both removed: PRETTY_NAME= " My OS 1 "
        // gives "My OS 1".
        name = Trim(Unquote(Trim(line.substr(sizeof(kKey) - 1))));
        return true;
    });
    return name.empty() ? "Linux" : name;
}

std::string OsVersion() {
    struct utsname names {};
    if (::uname(&names) != 0) {
        return "0.0.0";
    }
    return KernelVersionOf(names.release);
}

std::string OsName() {
    std::string text;
    // /etc/os-release is preferred, and /usr/lib/os-release is read only when it cannot be read.
    if (!ReadFileBounded("/etc/os-release", kInfoFileCap, &text) &&
        !ReadFileBounded("/usr/lib/os-release", kInfoFileCap, &text)) {
        return "Linux";
    }
    return PrettyNameOf(text);
}

std::string CpuName() {
    std::string text;
    if (!ReadFileBounded("/proc/cpuinfo", kInfoFileCap, &text)) {
        return "";
    }
    std::string name;
    ForEachLine(text, [&name](const std::string& line) {
        std::size_t colon = line.find(':');
        // The key is trimmed because cpuinfo pads it with tabs before the colon; the first match
        // is the first processor.
        if (colon == std::string::npos || Trim(line.substr(0, colon)) != "model name") {
            return false;
        }
        name = Trim(line.substr(colon + 1));
        return true;
    });
    return name;
}

std::string MachineId() {
    std::string text;
    // An empty /etc/machine-id falls through to the dbus copy, which is returned even when empty.
    if (ReadFileBounded("/etc/machine-id", kInfoFileCap, &text) && !Trim(text).empty()) {
        return Trim(text);
    }
    if (ReadFileBounded("/var/lib/dbus/machine-id", kInfoFileCap, &text)) {
        return Trim(text);
    }
    return "";
}

std::string HostName() {
    char buffer[kHostNameBuffer] = {};
    // One byte is held back in a zeroed buffer and strnlen bounds the length, so a cut name
    // without a terminator still ends inside the buffer.
    if (::gethostname(buffer, sizeof(buffer) - 1) != 0) {
        return "";
    }
    return std::string(buffer, ::strnlen(buffer, sizeof(buffer)));
}

bool HardwareAddresses(std::vector<std::vector<uint8_t>>* out) {
    out->clear();
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return false;
    }
    std::vector<std::string> seen;
    for (struct ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0 || entry->ifa_name == nullptr) {
            continue;
        }
        struct sockaddr_ll link {};
        // The address is copied into a local sockaddr_ll rather than read through a cast pointer,
        // and its length is capped at the 8 bytes sll_addr holds.
        std::memcpy(&link, entry->ifa_addr, sizeof(link));
        std::size_t length = std::min<std::size_t>(link.sll_halen, sizeof(link.sll_addr));
        std::vector<uint8_t> address(link.sll_addr, link.sll_addr + length);
        bool allZero =
            std::all_of(address.begin(), address.end(), [](uint8_t b) { return b == 0; });
        std::string name(entry->ifa_name);
        // Only the first usable entry per interface name is kept.
        if (allZero || std::find(seen.begin(), seen.end(), name) != seen.end()) {
            continue;
        }
        seen.push_back(name);
        out->push_back(std::move(address));
    }
    ::freeifaddrs(list);
    return true;
}

std::string HostAddress() {
    const std::string host = HostName();
    if (host.empty()) {
        return std::string();
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::string();
    }
    std::string address;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        // The length check guards the copy below.
        if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in)) {
            continue;
        }
        sockaddr_in ipv4;
        std::memcpy(&ipv4, entry->ai_addr, sizeof(ipv4));
        char text[INET_ADDRSTRLEN] = {};
        // The first address the resolver lists that converts is used.
        if (::inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof(text)) != nullptr) {
            address = text;
            break;
        }
    }
    ::freeaddrinfo(found);
    return address;
}

}  // namespace platform
