/*
 * Holds the fixed language table (code and display-name text id per index 0..17) and a locale
 * table that maps system locale ids to indices in it. The lookups bound-check indices and fall
 * back to entry 0, -1 or "" instead of failing. The channel helpers compare names exactly against
 * the two channel constants from the header.
 */
#include "config/LanguageTable.h"

namespace orv {

namespace {

struct Language {
    const char* code;
    const char* nameId;
};

// The size is fixed by kLanguageCount, so an extra initializer will not compile; the order matters
// because kLocaleLanguages and kChannelLanguageIndex (4, here "zh_TW") refer to positions.
constexpr Language kLanguages[kLanguageCount] = {
    {"en", "STRING_LANG_ENGLAND"},      {"zh_CN", "STRING_LANG_CHINA"},
    {"ja", "STRING_LANG_JAPANESE"},     {"ko", "STRING_LANG_KOREAN"},
    {"zh_TW", "STRING_LANG_TAIWAN"},    {"vi", "STRING_LANG_VIETNAMESE"},
    {"fr", "STRING_LANG_FRENCH"},       {"id", "STRING_LANG_INDONESIAN"},
    {"it", "STRING_LANG_ITALIAN"},      {"es", "STRING_LANG_SPAISH"},
    {"tr", "STRING_LANG_TURKIC"},       {"th", "STRING_LANG_THAI"},
    {"pt_BR", "STRING_LANG_PORTGUESE"}, {"ar", "STRING_LANG_ARABIC"},
    {"ru", "STRING_LANG_RUSSIAN"},      {"de", "STRING_LANG_GERMAN"},
    {"pl", "STRING_LANG_POLISH"},       {"ms", "STRING_LANG_MALAY"},
};

struct LocaleLanguage {
    uint32_t localeId;
    int index;
};

// System locale ids that choose a language other than entry 0 on first start.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {0x0804, 1},   {0x20804, 1},                                            // zh_CN
    {0x0411, 2},                                                            // ja
    {0x0412, 3},                                                            // ko
    {0x0404, 4},   {0x0C04, 4},  {0x1004, 4},  {0x1404, 4},  {0x30404, 4},  // zh_TW
    {0x042A, 5},                                                            // vi
    {0x040C, 6},                                                            // fr
    {0x0421, 7},                                                            // id
    {0x0410, 8},   {0x0810, 8},                                             // it
    {0x040A, 9},   {0x080A, 9},  {0x0C0A, 9},  {0x100A, 9},  {0x140A, 9},   // es
    {0x180A, 9},   {0x1C0A, 9},  {0x200A, 9},  {0x240A, 9},  {0x280A, 9},   //
    {0x2C0A, 9},   {0x300A, 9},  {0x340A, 9},  {0x380A, 9},  {0x3C0A, 9},   //
    {0x400A, 9},   {0x440A, 9},  {0x480A, 9},  {0x4C0A, 9},  {0x500A, 9},   //
    {0x041F, 10},                                                           // tr
    {0x041E, 11},                                                           // th
    {0x0416, 12},  {0x0816, 12},                                            // pt_BR
    {0x0801, 13},  {0x0C01, 13}, {0x1001, 13}, {0x1401, 13}, {0x1801, 13},  // ar
    {0x2C01, 13},  {0x3001, 13}, {0x3401, 13}, {0x3801, 13}, {0x3C01, 13},  //
    {0x0419, 14},                                                           // ru
    {0x0407, 15},  {0x0807, 15}, {0x0C07, 15}, {0x1007, 15}, {0x1407, 15},  // de
    {0x10407, 15},                                                          //
    {0x0415, 16},                                                           // pl
    {0x043E, 17},  {0x083E, 17},                                            // ms
};

bool InTable(int index) {
    return index >= 0 && index < kLanguageCount;
}

}  // namespace

std::string LanguageCodeOf(int index) {
    // Outside the table the first entry is used, so -1 or 18 both give "en".
    return InTable(index) ? kLanguages[index].code : kLanguages[0].code;
}

std::string LanguageNameIdOf(int index) {
    // Unlike the code lookup, an index outside the table gives an empty id.
    return InTable(index) ? kLanguages[index].nameId : "";
}

int LanguageIndexOf(const std::string& code) {
    // Exact, case-sensitive match: "zh_TW" gives 4, while "zh_tw" gives -1.
    for (int i = 0; i < kLanguageCount; ++i) {
        if (code == kLanguages[i].code) {
            return i;
        }
    }
    return -1;
}

int LanguageIndexOfLocale(uint32_t localeId) {
    // Linear scan over the table; the first matching id wins, e.g. 0x0C0A gives 9.
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.localeId == localeId) {
            return entry.index;
        }
    }
    // Unlisted ids fall back to entry 0 rather than a failure value.
    return 0;
}

bool KnownChannel(const std::string& channel) {
    // Exact spelling only, so "tw" and "global" are not known channels.
    return channel == kTwChannel || channel == kGlobalChannel;
}

bool ChannelFixesLanguage(const std::string& channel) {
    return channel == kTwChannel;
}

}  // namespace orv
