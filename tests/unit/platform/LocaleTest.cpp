/*
 * Tests the mapping from POSIX locale names to numeric locale ids and the helpers that read the
 * user's locale from the environment. LocaleIdFromPosix ignores the codeset after '.' and any
 * modifier after '@', and compares language and territory without regard to case. An unknown
 * territory gives the language's main id; C, POSIX, empty and unknown names all give the same id
 * as C.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include "ScopedEnv.h"

namespace {

struct LocaleCase {
    const char* name;
    uint32_t id;
};

TEST(LocaleIdFromPosix, MapsNamesToLocaleIds) {
    // The language alone gives its main id, which need not come from the first territory listed:
    // pt gives the same id as pt_PT, not pt_BR.
    const LocaleCase cases[] = {
        {"es_ES.UTF-8", 0x0C0A}, {"es_MX", 0x080A},
        {"es_AR.utf8", 0x2C0A},  {"es_PR", 0x500A},
        {"es", 0x0C0A},          {"es_XX", 0x0C0A},  // unknown territory: the language's main id
        {"ar_SA", 0x0401},       {"ar_EG.UTF-8", 0x0C01},
        {"ar_BH", 0x3C01},       {"ar_YE", 0x2401},
        {"ar", 0x0401},          {"zh_CN.UTF-8", 0x0804},
        {"zh_TW@x", 0x0404},     {"zh_HK.UTF-8@stroke", 0x0C04},
        {"zh_SG", 0x1004},       {"zh", 0x0804},
        {"de", 0x0407},          {"de_CH.UTF-8", 0x0807},
        {"de_LI", 0x1407},       {"it_CH", 0x0810},
        {"ms_BN", 0x083E},       {"pt_BR.UTF-8", 0x0416},
        {"pt_PT", 0x0816},       {"pt", 0x0816},
        {"fr_CA", 0x0C0C},       {"ja_JP.eucJP", 0x0411},
        {"ko_KR", 0x0412},       {"vi_VN", 0x042A},
        {"id_ID", 0x0421},       {"tr_TR", 0x041F},
        {"th_TH", 0x041E},       {"ru_RU", 0x0419},
        {"pl_PL", 0x0415},       {"en_GB", 0x0809},
        {"EN_us", 0x0409},  // case of the parts is not significant
        {"C", 0x0409},           {"C.UTF-8", 0x0409},
        {"POSIX", 0x0409},       {"", 0x0409},
        {"xx_YY", 0x0409},       {"_ES", 0x0409},
        {"@euro", 0x0409},
    };
    for (const LocaleCase& c : cases) {
        EXPECT_EQ(platform::LocaleIdFromPosix(c.name), c.id) << c.name;
    }
}

TEST(UserLocale, FirstNonEmptyVariableWins) {
    // LC_ALL is set but empty, so it is skipped and LC_MESSAGES wins over LANG; the id and the
    // country both come from de_AT.
    orvtest::ScopedEnv all("LC_ALL", "");
    orvtest::ScopedEnv messages("LC_MESSAGES", "de_AT.UTF-8");
    orvtest::ScopedEnv lang("LANG", "ko_KR.UTF-8");
    EXPECT_EQ(platform::UserPosixLocale(), "de_AT.UTF-8");
    EXPECT_EQ(platform::UserLocaleId(), 0x0C07u);
    EXPECT_EQ(platform::UserCountry(), "AT");
}

TEST(UserLocale, CountryIsUpperCasedTerritoryOrEmpty) {
    // With LC_MESSAGES and LANG unset, each case depends on LC_ALL alone.
    orvtest::ScopedEnv messages("LC_MESSAGES", std::nullopt);
    orvtest::ScopedEnv lang("LANG", std::nullopt);
    // The territory is upper-cased and may be numeric; a name with no territory, or one holding a
    // space or semicolon, gives an empty country.
    const std::pair<const char*, const char*> cases[] = {
        {"es_es.UTF-8", "ES"},
        {"zh_TW@radical", "TW"},
        {"es_419", "419"},
        {"C.UTF-8", ""},
        {"de", ""},
        {"en_US x;y", ""},
    };
    for (const auto& [locale, country] : cases) {
        orvtest::ScopedEnv all("LC_ALL", locale);
        EXPECT_EQ(platform::UserCountry(), country) << locale;
    }
}

}  // namespace
