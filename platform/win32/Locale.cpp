/*
 * Reports the user's default locale id, and the country code of that locale as up to three
 * uppercase letters or digits.
 */
#include "platform/Locale.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "platform/win32/WideText.h"

namespace platform {

uint32_t UserLocaleId() {
    return uint32_t(::GetUserDefaultLCID());
}

std::string UserCountry() {
    wchar_t name[16] = {};
    // The count includes the terminating null, so a result of 0 (failure) or 1 (empty) yields "".
    // The text length is got - 1.
    const int got = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, name, 16);
    if (got <= 1) {
        return "";
    }
    std::string country = win32::Narrow(name, std::size_t(got - 1));
    // Only up to three alphanumeric characters are accepted. They are then uppercased, so "us"
    // becomes "US".
    const bool valid =
        country.size() <= 3 && std::all_of(country.begin(), country.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0;
        });
    if (!valid) {
        return "";
    }
    std::transform(country.begin(), country.end(), country.begin(),
                   [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    return country;
}

}  // namespace platform
