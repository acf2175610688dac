/*
 * Gathers facts about the machine: OS version and name, processor name and machine id from the
 * local-machine registry, host name, adapter hardware addresses and one IPv4 address of the host.
 * Each text function gives a fallback instead of an error: "" in most cases, "0.0.0" for an
 * unknown version and "Windows" for a missing product name. HardwareAddresses is the exception and
 * returns false when no adapter list can be read. Registry text goes through MachineValue, and
 * UTF-16 is narrowed to UTF-8.
 */
#include "platform/SystemInfo.h"

// winsock2.h before windows.h, and both before the headers that build on them.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/RegistryValue.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Winsock.h"

namespace platform {
namespace {

// A missing key, a missing value and an unreadable value all yield "", so callers treat them
// alike.
std::string MachineValue(const wchar_t* key, const wchar_t* name) {
    std::wstring value;
    return win32::ReadRegistryString(HKEY_LOCAL_MACHINE, key, name, &value) ? win32::Narrow(value)
                                                                            : "";
}

// The adapter list as GetAdaptersInfo fills it; empty when it cannot be read.
std::vector<unsigned char> AdapterList() {
    ULONG size = 0;
    std::vector<unsigned char> buffer;
    // The list may grow between the two calls; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        // The first round passes size 0 and a null buffer, so GetAdaptersInfo only reports the
        // size it needs. The next round allocates that size. With at most four rounds, a list that
        // keeps growing gives up and returns empty.
        buffer.resize(size);
        const ULONG rc = ::GetAdaptersInfo(
            size == 0 ? nullptr : reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
        if (rc == ERROR_SUCCESS) {
            return buffer;
        }
        // Any other result code ends the search with an empty list.
        if (rc != ERROR_BUFFER_OVERFLOW) {
            break;
        }
    }
    return {};
}

}  // namespace

std::string OsVersion() {
    // RtlGetVersion reports the real version; GetVersionEx answers what the manifest names.
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    auto rtlGetVersion =
        ntdll == nullptr ? nullptr
                         : reinterpret_cast<RtlGetVersionFunction>(
                               reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // A nonzero status from RtlGetVersion means failure.
    if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) {
        return "0.0.0";
    }
    return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
           std::to_string(info.dwBuildNumber);
}

std::string OsName() {
    const std::string name =
        MachineValue(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName");
    return name.empty() ? "Windows" : name;
}

std::string CpuName() {
    return MachineValue(L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                        L"ProcessorNameString");
}

std::string MachineId() {
    return MachineValue(L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid");
}

std::string HostName() {
    // One extra character holds the terminator that GetComputerNameW writes.
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (::GetComputerNameW(buffer, &size) == 0) {
        return "";
    }
    // On success size holds the character count without the terminator, so exactly the name is
    // narrowed.
    return win32::Narrow(buffer, size);
}

bool HardwareAddresses(std::vector<std::vector<uint8_t>>* out) {
    out->clear();
    std::vector<unsigned char> list = AdapterList();
    if (list.empty()) {
        return false;
    }
    for (const IP_ADAPTER_INFO* entry = reinterpret_cast<const IP_ADAPTER_INFO*>(list.data());
         entry != nullptr; entry = entry->Next) {
        // AddressLength is clamped to the array size, so a larger reported length never reads past
        // Address.
        const std::size_t length =
            std::min<std::size_t>(entry->AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
        std::vector<uint8_t> address(entry->Address, entry->Address + length);
        bool nonZero = false;
        for (uint8_t byte : address) {
            nonZero = nonZero || byte != 0;
        }
        // Loopback and all-zero addresses are dropped. True still only means the list was read,
        // even when no address survives.
        if (entry->Type != MIB_IF_TYPE_LOOPBACK && nonZero) {
            out->push_back(std::move(address));
        }
    }
    return true;
}

std::string HostAddress() {
    const std::string host = HostName();
    if (host.empty() || !win32::EnsureWinsock()) {
        return std::string();
    }
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    ADDRINFOW* found = nullptr;
    // Only IPv4 is asked for; a failed lookup or an empty result gives "".
    if (::GetAddrInfoW(win32::Widen(host).c_str(), nullptr, &hints, &found) != 0 ||
        found == nullptr) {
        return std::string();
    }
    std::string address;
    for (const ADDRINFOW* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in)) {
            continue;
        }
        sockaddr_in ipv4;
        // Copied rather than cast, so the alignment of ai_addr does not matter; the length check
        // above ensures a whole sockaddr_in is there.
        std::memcpy(&ipv4, entry->ai_addr, sizeof(ipv4));
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof(text)) != nullptr) {
            // The first address that converts is kept, and the list is freed before returning.
            address = text;
            break;
        }
    }
    ::FreeAddrInfoW(found);
    return address;
}

}  // namespace platform
