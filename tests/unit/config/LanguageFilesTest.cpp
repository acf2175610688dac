// Keeps the authored language files honest: every file of the language table exists,
// is well-formed UTF-8 without a byte-order mark, has only blank, comment or definition
// lines, and defines every text id that any other file, a layout, a presentation file
// or the launcher's code names, with the same format placeholders as English.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "config/LanguageTable.h"
#include "uikit/LanguageFile.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Root of the source tree, set by the build; the language files and the folders scanned for ids
// are found under it.
const std::string kSourceDir = ORV_SOURCE_DIR;

// Reads the file's bytes unchanged; a file that cannot be opened yields an empty string, which the
// line test reports as missing or empty.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The lead byte's high bits give the sequence length (below 0x80 one byte, 110 two, 1110 three,
// 11110 four) and each following byte must match 10xxxxxx; any other lead byte, or a sequence cut
// off by the end of the text, fails. For "\xC3\xA9", 0xC3 >> 5 is 6, so two bytes, and 0xA9 & 0xC0
// is 0x80.
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Splits on '\n' only, so a '\r' stays at the end of its line; a final newline adds no empty line,
// e.g. "a\nb\n" gives {"a", "b"} because start reaches the text's size right after "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The printf conversions of a text in order, then its named markers ({p1}, {p2}) sorted:
// conversions are filled by position, markers by name, so only markers may move.
std::vector<std::string> Placeholders(const std::string& text) {
    // Takes %% and conversions with flags, width, precision and an optional l; markers have a
    // single digit. "%d of {p2}{p1}" gives {"%d", "{p1}", "{p2}"}, the same as "{p1} / {p2}: %d",
    // while "%s %d" and "%d %s" differ.
    static const std::regex kConversion(R"(%%|%[-+ 0#]*[0-9]*(\.[0-9]+)?l?[a-zA-Z])");
    static const std::regex kMarker(R"(\{p[0-9]\})");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), kConversion), end; it != end; ++it) {
        found.push_back(it->str());
    }
    std::vector<std::string> markers;
    for (std::sregex_iterator it(text.begin(), text.end(), kMarker), end; it != end; ++it) {
        markers.push_back(it->str());
    }
    std::sort(markers.begin(), markers.end());
    found.insert(found.end(), markers.begin(), markers.end());
    return found;
}

// Text ids named by the launcher's sources and by the theme's layouts and settings.
std::set<std::string> IdsNamedOutsideTheLanguageFiles() {
    // An id must end in a letter or digit at a word boundary, so a prefix ending in an underscore,
    // as in STRING_LANG_, is not taken as an id.
    static const std::regex kId(R"(\bSTRING_[A-Z0-9_]*[A-Z0-9]\b)");
    std::set<std::string> ids;
    for (const char* folder : {"Launcher", "uikit", "resources/themes"}) {
        // The error_code overloads keep a missing folder or a failed step from throwing; a folder
        // that cannot be opened adds no ids.
        std::error_code error;
        for (fs::recursive_directory_iterator it(kSourceDir + "/" + folder, error), end; it != end;
             it.increment(error)) {
            const std::string extension = it->path().extension().string();
            if (!it->is_regular_file() || !(extension == ".h" || extension == ".cpp" ||
                                            extension == ".xml" || extension == ".json")) {
                continue;
            }
            const std::string text = ReadText(it->path());
            for (std::sregex_iterator match(text.begin(), text.end(), kId), last; match != last;
                 ++match) {
                ids.insert(match->str());
            }
        }
    }
    return ids;
}

// One language's code and its parsed texts, keyed by text id.
struct LanguageFile {
    std::string code;
    std::map<std::string, std::string> texts;
};

class LanguageFiles : public ::testing::Test {
  protected:
    // Parses every file once for the whole suite, in table order, so front() is index 0; a file
    // that cannot be read is parsed from empty text.
    static void SetUpTestSuite() {
        files_ = new std::vector<LanguageFile>;
        for (int index = 0; index < kLanguageCount; ++index) {
            const std::string code = LanguageCodeOf(index);
            files_->push_back({code, uikit::ParseLanguageFile(ReadText(Path(code)))});
        }
    }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }
    static fs::path Path(const std::string& code) {
        return kSourceDir + "/resources/lang/" + code + ".ini";
    }
    static std::vector<LanguageFile>* files_;
};

std::vector<LanguageFile>* LanguageFiles::files_ = nullptr;

TEST_F(LanguageFiles, EveryLineIsBlankACommentOrOneDefinition) {
    static const std::regex kIdForm("STRING_[A-Z0-9_]+");
    for (const LanguageFile& file : *files_) {
        // The raw text is read again because the parsed map keeps neither line numbers nor
        // duplicate definitions.
        const std::string text = ReadText(Path(file.code));
        ASSERT_FALSE(text.empty()) << file.code << ".ini is missing or empty";
        EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF")) << file.code << ".ini has a byte-order mark";
        EXPECT_TRUE(IsUtf8(text)) << file.code << ".ini is not UTF-8";
        std::set<std::string> seen;
        int number = 0;
        for (const std::string& line : Lines(text)) {
            ++number;
            const std::string where = file.code + ".ini:" + std::to_string(number);
            std::string id;
            std::string value;
            // Lines holding only spaces, tabs or a carriage return count as blank.
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            if (line.starts_with(";")) {
                EXPECT_EQ(line.find('='), std::string::npos) << where << ": comment with '='";
                continue;
            }
            // ASSERT ends the test at the first line the parser rejects, so later lines of that
            // file and all later files go unchecked in that run.
            ASSERT_TRUE(uikit::ParseLanguageLine(line, &id, &value)) << where << ": " << line;
            EXPECT_TRUE(std::regex_match(id, kIdForm)) << where << ": id '" << id << "'";
            EXPECT_FALSE(value.empty()) << where << ": empty text";
            EXPECT_TRUE(seen.insert(id).second) << where << ": " << id << " defined twice";
        }
    }
}

TEST_F(LanguageFiles, EveryFileDefinesEveryIdInUse) {
    // Ids named in code and themes, each language's own name id, and every id any language file
    // defines: an id present in one file must be present in all of them.
    std::set<std::string> required = IdsNamedOutsideTheLanguageFiles();
    for (int index = 0; index < kLanguageCount; ++index) {
        required.insert(LanguageNameIdOf(index));
    }
    for (const LanguageFile& file : *files_) {
        for (const auto& [id, text] : file.texts) {
            required.insert(id);
        }
    }
    for (const LanguageFile& file : *files_) {
        for (const std::string& id : required) {
            EXPECT_EQ(file.texts.count(id), 1u) << file.code << ".ini lacks " << id;
        }
    }
}

TEST_F(LanguageFiles, PlaceholdersMatchEnglish) {
    const LanguageFile& english = files_->front();
    // English must come first in the table, since its placeholders are the reference.
    ASSERT_EQ(english.code, "en");
    for (const LanguageFile& file : *files_) {
        for (const auto& [id, text] : english.texts) {
            const auto translated = file.texts.find(id);
            // Ids a translation lacks are skipped here; EveryFileDefinesEveryIdInUse reports them.
            if (translated != file.texts.end()) {
                EXPECT_EQ(Placeholders(translated->second), Placeholders(text))
                    << file.code << ".ini " << id;
            }
        }
    }
}

}  // namespace
}  // namespace orv
