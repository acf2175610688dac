/*
 * Loads the skin's presentation JSON for a channel and language and turns it into titles, URLs and
 * link buttons, plus text overrides. The channel-specific file is tried first and the common one
 * only when that cannot be read. Once it parses, overrides go straight into the string table,
 * while the tables are built in a local and then replace the caller's as a whole, dropping entries
 * of the previous language. Language sections fall back from the requested code to "en" to the
 * section itself.
 */
#include "config/PresentationConfig.h"

#include <json/value.h>

#include "config/JsonFile.h"
#include "config/LanguageTable.h"

namespace orv {

namespace {

// The member `key` when it is a string, else "".
std::string StringOf(const Json::Value& object, const char* key) {
    const Json::Value& member = MemberOf(object, key);
    // Only true strings count; a number gives "", unlike StringList.
    return member.isString() ? member.asString() : std::string();
}

// The entry of section `name` for the language: its own, else the English one, else
// the section itself (which then offers none of the members looked for).
const Json::Value& LanguageEntry(const Json::Value& root, const char* name,
                                 const std::string& code) {
    const Json::Value& section = MemberOf(root, name);
    if (section.isObject() && section.isMember(code)) {
        return section[code];
    }
    if (section.isObject() && section.isMember("en")) {
        return section["en"];
    }
    return section;
}

void ApplyOverrides(const Json::Value& root, uikit::StringTable* strings) {
    const Json::Value& overrides = MemberOf(root, "OverwriteStrings");
    // Entries whose key or value is not a string are skipped one by one, not the whole list.
    if (!overrides.isArray()) {
        return;
    }
    for (const Json::Value& entry : overrides) {
        const Json::Value& key = MemberOf(entry, "key");
        const Json::Value& value = MemberOf(entry, "value");
        if (key.isString() && value.isString()) {
            strings->SetOverride(key.asString(), value.asString());
        }
    }
}

void ReadTitles(const Json::Value& root, const std::string& code, PresentationTables* tables) {
    const Json::Value& titles = LanguageEntry(root, "Titles", code);
    // Only these two title keys are read; other members of the entry are ignored.
    for (const char* name : {"title_main", "title_sub"}) {
        const Json::Value& title = MemberOf(titles, name);
        if (title.isString()) {
            tables->titles[name] = title.asString();
        }
    }
}

void ReadAddress(const Json::Value& root, const char* name, const std::string& code,
                 PresentationTables* tables) {
    const Json::Value& address = LanguageEntry(root, name, code);
    if (address.isString()) {
        tables->urls[name] = address.asString();
    }
}

// Each entry uses only its own members: one that lacks a member gets "" for it.
void ReadForum(const Json::Value& root, const std::string& code, PresentationTables* tables) {
    const Json::Value& forum = LanguageEntry(root, "Forum", code);
    // The language entry must be an array, so a section without that language or "en" yields no
    // forum buttons.
    if (!forum.isArray()) {
        return;
    }
    for (const Json::Value& entry : forum) {
        const std::string name = StringOf(entry, "name");
        PresentationLink link{StringOf(entry, "NormalImage"), StringOf(entry, "HotImage"),
                              StringOf(entry, "Tooltips"), "Forum_" + name};
        // A button needs a name and both images; its url may be missing and is then stored as "".
        // Two entries with the same name add two buttons sharing one key, the later url kept.
        if (name.empty() || link.normalImage.empty() || link.hotImage.empty()) {
            continue;
        }
        // The key is "Forum_" plus the name, e.g. name "news" gives "Forum_news".
        tables->urls[link.urlKey] = StringOf(entry, "url");
        tables->linkButtons.push_back(std::move(link));
    }
}

void ReadHelp(const Json::Value& root, const std::string& code, PresentationTables* tables) {
    const Json::Value& help = MemberOf(root, "FAQ");
    // Without a FAQ section no help button is added.
    if (help.isNull()) {
        return;
    }
    const Json::Value& entry = LanguageEntry(root, "FAQ", code);
    // The images come from the FAQ section itself, the tooltip and url from the language entry;
    // with no language keys both come from the same object.
    PresentationLink link{StringOf(help, "NormalImage"), StringOf(help, "HotImage"),
                          StringOf(entry, "Tooltips"), "FAQ"};
    if (link.normalImage.empty() || link.hotImage.empty()) {
        return;
    }
    tables->urls["FAQ"] = StringOf(entry, "url");
    tables->linkButtons.push_back(std::move(link));
}

}  // namespace

bool LoadPresentationConfig(const uikit::SkinPackage& package, const std::string& channel,
                            const std::string& languageCode, uikit::StringTable* strings,
                            PresentationTables* tables) {
    const std::string folder = kThemeFolder;
    std::string text;
    // Example: channel "Global" tries "themes/default/common_config_CHANNEL_Global.json"; a
    // channel file that reads but fails to parse does not fall back to the common one.
    if (!package.ReadFile(folder + "common_config_CHANNEL_" + channel + ".json", &text,
                          kMaxJsonFileBytes) &&
        !package.ReadFile(folder + "common_config.json", &text, kMaxJsonFileBytes)) {
        return false;
    }
    Json::Value root;
    if (!ParseJson(text, &root)) {
        return false;
    }
    // Overrides are applied before the tables are built and stay in the string table on later
    // loads.
    ApplyOverrides(root, strings);

    PresentationTables loaded;
    ReadTitles(root, languageCode, &loaded);
    ReadAddress(root, "Privacy", languageCode, &loaded);
    ReadAddress(root, "Service", languageCode, &loaded);
    ReadForum(root, languageCode, &loaded);
    ReadHelp(root, languageCode, &loaded);
    *tables = std::move(loaded);
    return true;
}

}  // namespace orv
