/*
 * Reads, parses, diffs and writes version maps held as JSON. ReadMapFile and ParseMapText lead to
 * FillMap, which converts each member with ScalarText and SizeValue and empties the map on the
 * first bad entry. MapTextVersion and ReadMapVersion read only the version. CompareMaps uses up
 * the local map while diffing it against the remote one, and ListedMapText writes the listed form
 * back out.
 */
#include "manifest/VersionMap.h"

#include <json/value.h>

#include "base/FileUtil.h"
#include "config/JsonFile.h"

namespace orv {

namespace {

// Converts a scalar member to text the way the JSON library does; a missing member
// gives "". Objects and arrays have no text form.
bool ScalarText(const Json::Value& value, std::string* text) {
    // A missing member reads as null through the const operator[], so an entry without "md5" gets
    // empty text.
    if (value.isNull()) {
        text->clear();
        return true;
    }
    // Numbers and booleans are accepted and converted, e.g. 5 becomes "5".
    if (value.isString() || value.isBool() || value.isNumeric()) {
        *text = value.asString();
        return true;
    }
    return false;
}

bool SizeValue(const Json::Value& value, int32_t* size) {
    if (value.isNull()) {
        *size = 0;
        return true;
    }
    // isInt holds only for integral values within 32 bits, so a size of 3000000000 or 1.5 fails
    // the entry.
    if (!value.isInt()) {
        return false;
    }
    *size = value.asInt();
    return true;
}

bool FillMap(const Json::Value& object, VersionMap* map, std::string* error) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Json::Value& member = *it;
        VersionEntry entry;
        std::string problem;
        // The first failing test names the problem, and the remaining tests are skipped.
        if (!member.isObject()) {
            problem = "is not an object";
        } else if (!ScalarText(member["md5"], &entry.md5)) {
            problem = "has an md5 that is not text";
        } else if (!SizeValue(member["size"], &entry.size)) {
            problem = "has a size that is not a 32-bit integer";
        }
        if (!problem.empty()) {
            if (error) {
                *error = "entry \"" + it.name() + "\" " + problem;
            }
            // No partial map is left behind: entries already added are dropped.
            map->clear();
            return false;
        }
        (*map)[it.name()] = std::move(entry);
    }
    return true;
}

}  // namespace

bool ReadMapFile(const std::string& path, VersionMap* map, std::string* error) {
    map->clear();
    std::string text;
    if (!ReadWholeFile(path, &text, kMaxMapFileBytes)) {
        if (error) {
            *error = "cannot read " + path;
        }
        return false;
    }
    return ParseMapText(text, map, error);
}

bool ParseMapText(const std::string& text, VersionMap* map, std::string* error) {
    map->clear();
    // Tested before the JSON reader so that the message is its own.
    if (text.empty()) {
        if (error) {
            *error = "empty map text";
        }
        return false;
    }
    Json::Value parsed;
    if (!ParseJson(text, &parsed, error)) {
        return false;
    }
    // Read through a const reference: a non-const operator[] would add members.
    const Json::Value& root = parsed;
    if (!root.isObject()) {
        if (error) {
            *error = "map root is not an object";
        }
        return false;
    }
    // An absent or null "list" means the flat form, read from the root, whose "version" object
    // then becomes an entry too; a "version" string at a flat root fails as "is not an object".
    const Json::Value& list = root["list"];
    const Json::Value& taken = list.isNull() ? root : list;
    // A "list" of another type, e.g. an array, fails here rather than in FillMap.
    if (!taken.isObject()) {
        if (error) {
            *error = "map list is not an object";
        }
        return false;
    }
    return FillMap(taken, map, error);
}

bool CheckJsonText(const char* bytes, size_t length) {
    if (bytes == nullptr || length == 0) {
        return false;
    }
    return ParseJson(std::string(bytes, length), nullptr);
}

void CompareMaps(VersionMap* local, const VersionMap& remote, VersionMap* update,
                 std::vector<std::string>* removed) {
    update->clear();
    // With nothing installed, every remote entry is an update and no key is reported removed.
    if (local->empty()) {
        *update = remote;
    } else {
        for (const auto& [key, entry] : remote) {
            auto found = local->find(key);
            if (found == local->end()) {
                update->emplace(key, entry);
                continue;
            }
            // Only md5 decides a change; the same md5 with a different size is no update.
            if (found->second.md5 != entry.md5) {
                update->emplace(key, entry);
            }
            // Erasing each matched key leaves in *local just the keys with no remote counterpart,
            // which the loop below reports.
            local->erase(found);
        }
        for (const auto& [key, entry] : *local) {
            // The flat form's "version" pseudo-entry names no file.
            if (key != kVersionKey) {
                removed->push_back(key);
            }
        }
    }
    // Done last so that it covers both branches, including the copy of the whole remote map.
    update->erase(kVersionKey);
}

std::string MapVersion(const VersionMap& map) {
    auto found = map.find(kVersionKey);
    // The flat form keeps the version text in the pseudo-entry's md5.
    return found == map.end() ? std::string() : found->second.md5;
}

bool MapTextVersion(const std::string& text, std::string* version) {
    Json::Value parsed;
    // The text is parsed afresh; a root that is not an object has no version.
    if (!ParseJson(text, &parsed) || !parsed.isObject()) {
        return false;
    }
    const Json::Value& root = parsed;
    const Json::Value& member = root[kVersionKey];
    // A string here is the listed form; an object is the flat form's pseudo-entry, whose "md5" is
    // converted like an entry's, so a numeric md5 gives its text.
    if (member.isString()) {
        *version = member.asString();
        return true;
    }
    return member.isObject() && ScalarText(member["md5"], version);
}

void ReadMapVersion(const std::string& path, std::string* version,
                    const std::string& defaultVersion) {
    *version = defaultVersion;
    std::string text;
    // When the file cannot be read, or its text has no version, the default stays in place.
    if (ReadWholeFile(path, &text, kMaxMapFileBytes)) {
        MapTextVersion(text, version);
    }
}

std::string ListedMapText(const VersionMap& map, const std::string& version) {
    // Entries come out in the map's byte order; each keeps only md5 and size.
    Json::Value list(Json::objectValue);
    for (const auto& [key, entry] : map) {
        Json::Value item(Json::objectValue);
        item["md5"] = entry.md5;
        item["size"] = entry.size;
        list[key] = item;
    }
    Json::Value root(Json::objectValue);
    root["list"] = list;
    // The listed form always carries the version as a string at the root, the case MapTextVersion
    // reads first.
    root[kVersionKey] = version;
    return StyledJson(root);
}

}  // namespace orv
