/*
 * Turns a POSIX locale name into a numeric id from a table sorted by key, and reads the user's
 * locale from the environment. A name is cut into language and territory, then looked up as
 * "language_TERRITORY", then as the language alone, with kDefaultLocaleId when both miss.
 * UserCountry uses the same split but returns only the territory. The static_assert keeps the
 * table sorted at compile time, which the binary search needs.
 */
#include "platform/Locale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

struct LocaleEntry {
    std::string_view key;  // "ll" for a language's main id, "ll_TT" for a territory
    uint32_t id;
};

// Returned when nothing matches; it is the same id the table gives "en".
constexpr uint32_t kDefaultLocaleId = 0x0409;

// Sorted by key for binary search.
constexpr std::array kLocales = {
    LocaleEntry{"ar", 0x0401},    LocaleEntry{"ar_AE", 0x3801}, LocaleEntry{"ar_BH", 0x3C01},
    LocaleEntry{"ar_DZ", 0x1401}, LocaleEntry{"ar_EG", 0x0C01}, LocaleEntry{"ar_IQ", 0x0801},
    LocaleEntry{"ar_JO", 0x2C01}, LocaleEntry{"ar_KW", 0x3401}, LocaleEntry{"ar_LB", 0x3001},
    LocaleEntry{"ar_LY", 0x1001}, LocaleEntry{"ar_MA", 0x1801}, LocaleEntry{"ar_OM", 0x2001},
    LocaleEntry{"ar_QA", 0x4001}, LocaleEntry{"ar_SA", 0x0401}, LocaleEntry{"ar_SY", 0x2801},
    LocaleEntry{"ar_TN", 0x1C01}, LocaleEntry{"ar_YE", 0x2401}, LocaleEntry{"de", 0x0407},
    LocaleEntry{"de_AT", 0x0C07}, LocaleEntry{"de_CH", 0x0807}, LocaleEntry{"de_DE", 0x0407},
    LocaleEntry{"de_LI", 0x1407}, LocaleEntry{"de_LU", 0x1007}, LocaleEntry{"en", 0x0409},
    LocaleEntry{"en_AU", 0x0C09}, LocaleEntry{"en_CA", 0x1009}, LocaleEntry{"en_GB", 0x0809},
    LocaleEntry{"en_IE", 0x1809}, LocaleEntry{"en_IN", 0x4009}, LocaleEntry{"en_NZ", 0x1409},
    LocaleEntry{"en_PH", 0x3409}, LocaleEntry{"en_SG", 0x4809}, LocaleEntry{"en_US", 0x0409},
    LocaleEntry{"en_ZA", 0x1C09}, LocaleEntry{"es", 0x0C0A},    LocaleEntry{"es_AR", 0x2C0A},
    LocaleEntry{"es_BO", 0x400A}, LocaleEntry{"es_CL", 0x340A}, LocaleEntry{"es_CO", 0x240A},
    LocaleEntry{"es_CR", 0x140A}, LocaleEntry{"es_DO", 0x1C0A}, LocaleEntry{"es_EC", 0x300A},
    LocaleEntry{"es_ES", 0x0C0A}, LocaleEntry{"es_GT", 0x100A}, LocaleEntry{"es_HN", 0x480A},
    LocaleEntry{"es_MX", 0x080A}, LocaleEntry{"es_NI", 0x4C0A}, LocaleEntry{"es_PA", 0x180A},
    LocaleEntry{"es_PE", 0x280A}, LocaleEntry{"es_PR", 0x500A}, LocaleEntry{"es_PY", 0x3C0A},
    LocaleEntry{"es_SV", 0x440A}, LocaleEntry{"es_US", 0x540A}, LocaleEntry{"es_UY", 0x380A},
    LocaleEntry{"es_VE", 0x200A}, LocaleEntry{"fr", 0x040C},    LocaleEntry{"fr_BE", 0x080C},
    LocaleEntry{"fr_CA", 0x0C0C}, LocaleEntry{"fr_CH", 0x100C}, LocaleEntry{"fr_FR", 0x040C},
    LocaleEntry{"fr_LU", 0x140C}, LocaleEntry{"id", 0x0421},    LocaleEntry{"id_ID", 0x0421},
    LocaleEntry{"it", 0x0410},    LocaleEntry{"it_CH", 0x0810}, LocaleEntry{"it_IT", 0x0410},
    LocaleEntry{"ja", 0x0411},    LocaleEntry{"ja_JP", 0x0411}, LocaleEntry{"ko", 0x0412},
    LocaleEntry{"ko_KR", 0x0412}, LocaleEntry{"ms", 0x043E},    LocaleEntry{"ms_BN", 0x083E},
    LocaleEntry{"ms_MY", 0x043E}, LocaleEntry{"nl", 0x0413},    LocaleEntry{"nl_BE", 0x0813},
    LocaleEntry{"nl_NL", 0x0413}, LocaleEntry{"pl", 0x0415},    LocaleEntry{"pl_PL", 0x0415},
    LocaleEntry{"pt", 0x0816},    LocaleEntry{"pt_BR", 0x0416}, LocaleEntry{"pt_PT", 0x0816},
    LocaleEntry{"ru", 0x0419},    LocaleEntry{"ru_RU", 0x0419}, LocaleEntry{"sv", 0x041D},
    LocaleEntry{"sv_SE", 0x041D}, LocaleEntry{"th", 0x041E},    LocaleEntry{"th_TH", 0x041E},
    LocaleEntry{"tr", 0x041F},    LocaleEntry{"tr_TR", 0x041F}, LocaleEntry{"uk", 0x0422},
    LocaleEntry{"uk_UA", 0x0422}, LocaleEntry{"vi", 0x042A},    LocaleEntry{"vi_VN", 0x042A},
    LocaleEntry{"zh", 0x0804},    LocaleEntry{"zh_CN", 0x0804}, LocaleEntry{"zh_HK", 0x0C04},
    LocaleEntry{"zh_MO", 0x1404}, LocaleEntry{"zh_SG", 0x1004}, LocaleEntry{"zh_TW", 0x0404},
};

// Requires strictly increasing keys, so a duplicate key also fails the build.
constexpr bool IsSorted() {
    for (std::size_t i = 1; i < kLocales.size(); ++i) {
        if (!(kLocales[i - 1].key < kLocales[i].key)) {
            return false;
        }
    }
    return true;
}
static_assert(IsSorted(), "kLocales must stay sorted by key");

bool FindLocale(const std::string& key, uint32_t* id) {
    auto it = std::lower_bound(
        kLocales.begin(), kLocales.end(), key,
        [](const LocaleEntry& entry, const std::string& k) { return entry.key < k; });
    // lower_bound yields the first key not less than `key`; only an exact match counts, and *id is
    // left untouched on a miss.
    if (it == kLocales.end() || it->key != key) {
        return false;
    }
    *id = it->id;
    return true;
}

// Splits "lang_TERRITORY.encoding@modifier" into lower-case language and upper-case
// territory (either may come back empty).
void SplitLocale(const std::string& name, std::string* language, std::string* territory) {
    // "pt_BR.UTF-8@euro" keeps "pt_BR", giving "pt" and "BR"; without an underscore the territory
    // is empty.
    std::string base = name.substr(0, name.find_first_of(".@"));
    std::size_t underscore = base.find('_');
    *language = base.substr(0, underscore);
    *territory = underscore == std::string::npos ? "" : base.substr(underscore + 1);
    // Normalizing the case lets "EN_us" find "en_US".
    for (char& c : *language) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (char& c : *territory) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

bool IsTerritoryName(const std::string& territory) {
    // One to three letters or digits; anything else, including an empty territory, is not a
    // country.
    return !territory.empty() && territory.size() <= 3 &&
           std::all_of(territory.begin(), territory.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

uint32_t LocaleIdFromPosix(const std::string& name) {
    std::string language;
    std::string territory;
    SplitLocale(name, &language, &territory);
    uint32_t id = kDefaultLocaleId;
    // An empty language (an unset environment, or a name starting with "_") returns the default at
    // once. A territory that misses in the table leaves id at the default and falls through.
    if (language.empty() || (!territory.empty() && FindLocale(language + "_" + territory, &id))) {
        return id;
    }
    // "de_XX" falls back to "de"; "C" becomes "c", which the table lacks, so the default is
    // returned.
    return FindLocale(language, &id) ? id : kDefaultLocaleId;
}

std::string UserPosixLocale() {
    // LC_ALL overrides LC_MESSAGES, which overrides LANG; a variable set to an empty string counts
    // as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    // An empty result maps to the default id in LocaleIdFromPosix and to "" in UserCountry.
    return "";
}

uint32_t UserLocaleId() {
    return LocaleIdFromPosix(UserPosixLocale());
}

std::string UserCountry() {
    std::string language;
    std::string territory;
    SplitLocale(UserPosixLocale(), &language, &territory);
    // SplitLocale has already stripped the encoding and modifier, so "en_GB.UTF-8" yields "GB".
    return IsTerritoryName(territory) ? territory : "";
}

}  // namespace platform
