/*
 * Wraps the JSON library for the launcher's files: parsing text or whole files with the exceptions
 * caught, writing indented text through the record-file writer, and two lenient accessors.
 * MemberOf and StringList let the other config readers treat missing or wrongly typed members as
 * null or empty instead of throwing.
 */
#include "config/JsonFile.h"

#include <json/reader.h>
#include <json/writer.h>

#include <exception>
#include <memory>
#include <string_view>

#include "base/FileUtil.h"

namespace orv {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

bool ParseJson(const std::string& text, Json::Value* root, std::string* errors) {
    std::string_view body(text);
    if (body.starts_with(kByteOrderMark)) {
        body.remove_prefix(kByteOrderMark.size());
    }
    Json::CharReaderBuilder builder;
    // Parses into a local so *root stays untouched when parsing fails.
    Json::Value parsed;
    std::string messages;
    bool ok = false;
    // The reader throws on some inputs (nesting deeper than its stack limit); no
    // exception may leave this function.
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        ok = reader->parse(body.data(), body.data() + body.size(), &parsed, &messages);
    } catch (const std::exception& e) {
        ok = false;
        messages = e.what();
    }
    // Errors are copied even on success, so a reused message string is overwritten.
    if (errors) {
        *errors = messages;
    }
    if (!ok) {
        return false;
    }
    // With a null root the call only checks whether the text is valid JSON.
    if (root) {
        *root = std::move(parsed);
    }
    return true;
}

bool ReadJsonFile(const std::string& path, Json::Value* root) {
    std::string text;
    if (!ReadWholeFile(path, &text, kMaxJsonFileBytes)) {
        return false;
    }
    return ParseJson(text, root);
}

std::string StyledJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "\t";
    try {
        return Json::writeString(builder, value);
    } catch (const std::exception&) {
        // Returns an empty string when the writer throws.
        return std::string();
    }
}

bool WriteJsonFile(const std::string& path, const Json::Value& value) {
    return WriteRecordFile(path, StyledJson(value));
}

std::vector<std::string> StringList(const Json::Value& member) {
    std::vector<std::string> list;
    if (member.isArray()) {
        for (const Json::Value& element : member) {
            // Null elements are convertible and become "": ["a", null, {}] gives {"a", ""}.
            if (element.isConvertibleTo(Json::stringValue)) {
                list.push_back(element.asString());
            }
        }
    } else if (!member.isNull() && member.isConvertibleTo(Json::stringValue)) {
        list.push_back(member.asString());
    }
    return list;
}

const Json::Value& MemberOf(const Json::Value& object, const char* key) {
    if (!object.isObject()) {
        // The shared null value has static storage, so returning a reference to it is valid.
        return Json::Value::nullSingleton();
    }
    return object[key];
}

}  // namespace orv
