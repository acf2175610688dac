#pragma once
// The user's locale, expressed as the numeric locale id the language table expects.
#include <cstdint>
#include <string>

namespace platform {

// Linux only: locale id of a POSIX locale name such as "es_ES.UTF-8" or "zh_TW@radical"
// (encoding and modifier ignored). A known language with an unknown territory gives
// the language's main locale id; "C", "POSIX", "" and unknown languages give 0x0409.
uint32_t LocaleIdFromPosix(const std::string& name);

// Linux only: the POSIX locale of messages: the first non-empty of LC_ALL, LC_MESSAGES,
// LANG.
std::string UserPosixLocale();

// LocaleIdFromPosix(UserPosixLocale()); on Windows GetUserDefaultLCID.
uint32_t UserLocaleId();

// ISO 3166 territory of the user's locale ("es_ES.UTF-8" -> "ES"; on Windows the user
// locale's LOCALE_SISO3166CTRYNAME), upper-cased; ""
// when none or when it is not 1 to 3 letters or digits.
std::string UserCountry();

}  // namespace platform
