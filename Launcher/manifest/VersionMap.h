#pragma once
// A version map: relative path ('/' separators) -> MD5 and size. Keys are ordered
// byte-wise (std::string comparison), which is the order of the written files.
//
// Two file forms are read:
//   listed form: {"list": {path: {"md5": ..., "size": ...}, ...}, "version": "p1_p2_p3"}
//   flat form:   {path: {"md5": ..., "size": ...}, ..., "version": {"md5": "p1_p2_p3"}}
// Reading the flat form keeps the pseudo-entry "version" in the map.
// Plain functions without shared state; callable on any thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orv {

struct VersionEntry {
    std::string md5;  // 32 lower-case hexadecimal digits
    int32_t size = 0;

    bool operator==(const VersionEntry&) const = default;
};

using VersionMap = std::map<std::string, VersionEntry>;

// Key of the version pseudo-entry (flat form) and of the root member (listed form).
inline constexpr const char* kVersionKey = "version";

// Map files and where they live (launcher folder, game folder, pre-download sub-folder).
inline constexpr const char* kLauncherMapFile = "launcher_version_map.txt";
inline constexpr const char* kTmpLauncherMapFile = "tmp_launcher_version_map.txt";
inline constexpr const char* kGameMapFile = "version_map.txt";
inline constexpr const char* kTmpGameMapFile = "tmp_version_map.txt";
inline constexpr const char* kPreDownloadMapFile = "predownload_version_map.txt";
inline constexpr const char* kTmpPreDownloadMapFile = "tmp_predownload_version_map.txt";
inline constexpr const char* kDependenceMapFile = "dependence_version_map.txt";

// Largest map file that is read; a game's map of many thousand files is a few MB.
inline constexpr uint64_t kMaxMapFileBytes = uint64_t(64) << 20;

// Empties *map, reads the whole file and parses it (ParseMapText). False when the file
// cannot be read (or is larger than kMaxMapFileBytes) or does not parse; *map is then
// empty and *error (when given) says why.
bool ReadMapFile(const std::string& path, VersionMap* map, std::string* error);

// Parses map text of either form into *map (emptied first). Takes the member "list"
// when present and not null, else the root object. Each member becomes an entry with
// "md5" converted to a string and "size" as a 32-bit integer; missing members give ""
// and 0. False for an empty text, a JSON error (the reader's messages go to *error), a
// root or "list" that is not an object, an entry that is not an object, an "md5" that
// is not a scalar, or a "size" that is not an integer within 32 bits; *map is then
// empty.
bool ParseMapText(const std::string& text, VersionMap* map, std::string* error);

// True when the bytes are not empty and parse as JSON without error.
bool CheckJsonText(const char* bytes, size_t length);

// Diffs the installed map against the published one. Empties *update, then fills it
// with every remote entry that is missing locally or whose md5 differs (sizes are not
// compared); the pseudo-entry "version" never appears in *update. Local keys matched by
// a remote key are erased from *local, so *local ends holding only the entries absent
// remotely; when *local was not empty, those keys are appended to *removed in key order
// (*removed is not emptied first).
void CompareMaps(VersionMap* local, const VersionMap& remote, VersionMap* update,
                 std::vector<std::string>* removed);

// The md5 of the entry "version" (the version of a flat-form map), or "" without one.
std::string MapVersion(const VersionMap& map);

// The version of map text in either form: the root's member "version" when it is a
// string, else that member's "md5" converted to a string (flat form). False, with
// *version untouched, when the text does not parse or has no such version.
bool MapTextVersion(const std::string& text, std::string* version);

// *version := defaultVersion; then, when the file reads, MapTextVersion of its text.
void ReadMapVersion(const std::string& path, std::string* version,
                    const std::string& defaultVersion);

// The listed form of the map with the given version: tab-indented JSON text with the
// keys in byte order ("list" before "version", paths sorted).
std::string ListedMapText(const VersionMap& map, const std::string& version);

}  // namespace orv
