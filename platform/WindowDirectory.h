#pragma once
// The published window endpoints of this user: in <runtime>/windows/ each endpoint
// has a socket "<id>.sock" and a record "<id>.rec" (its pid, class and properties).
// Ids come from a counter under an flock, so they grow in creation order; an id is
// the window handle other code keeps. Records of other users, links and oversized
// records are ignored.
// On Windows the endpoints are top-level windows (EnumWindows order, the runtime folder
// unused, windows of other users' processes skipped), ids are HWND values, and only the
// functions that find windows exist; the record files below are Linux only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct WindowRecord {
    uint64_t id = 0;
    int pid = 0;
    std::string className;
    std::map<std::string, std::string> properties;
};

// <runtime>/windows
std::string WindowsFolder(const std::string& runtimeDir);
// The socket path of an endpoint.
std::string WindowSocketPath(const std::string& runtimeDir, uint64_t id);

// Every live endpoint in creation order. Records whose process is gone, or whose
// socket has no listener any more, are removed on the way.
std::vector<WindowRecord> EnumerateWindows(const std::string& runtimeDir);

// The first endpoint (creation order) whose property `name` holds its own id; 0 none.
uint64_t FindWindowByProperty(const std::string& runtimeDir, const std::string& name);

// The first endpoint (creation order) of class `className`; 0 when none.
uint64_t FindWindowByClass(const std::string& runtimeDir, const std::string& className);

// True when the endpoint's record exists, its process lives and its socket accepts.
bool IsWindow(const std::string& runtimeDir, uint64_t id);

// For WindowEndpoint: the next id of the folder (> 0), 0 on failure.
uint64_t AllocateWindowId(const std::string& runtimeDir);

// For WindowEndpoint: writes the record atomically (temporary file, rename). Names
// and values must be 1..128 printable characters without spaces; false otherwise.
bool WriteWindowRecord(const std::string& runtimeDir, const WindowRecord& record);

// Removes the record and the socket of an endpoint.
void RemoveWindowFiles(const std::string& runtimeDir, uint64_t id);

// Parses a record's text; false when it is malformed. Exposed for the tests.
bool ParseWindowRecord(const std::string& text, WindowRecord* out);

}  // namespace platform
