/*
 * Parses the keys command line into a KeysStatement and hands it, with the root key path and the
 * output file, to WriteKeysStatement. Options come in name/value pairs after "keys FILE". The
 * statement expires a number of days after the current time, 365 by default.
 */
#include "KeysCommand.h"

#include <cstdlib>
#include <ctime>

#include "ReleaseSigning.h"
#include "manifest/KeysStatement.h"
#include "manifest/ReleaseKeys.h"

namespace orv {

namespace {

constexpr int kDefaultDays = 365;

// Accepts only a whole decimal number from 1 to 10^12. An empty text, trailing characters, zero or
// a negative number fail and leave *value untouched.
bool ParseCount(const std::string& text, int64_t* value) {
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed <= 0 || parsed > 1000000000000LL) {
        return false;
    }
    *value = parsed;
    return true;
}

}  // namespace

bool RunKeysCommand(const std::vector<std::string>& args, std::string* error) {
    // args holds "keys", FILE and then name/value pairs, so its size must be even. For example,
    // "keys f --version 3" has size 4.
    if (args.size() < 2 || args.size() % 2 != 0) {
        *error = "usage: keys FILE --root-key KEY --version N --key BASE64... [--days N]";
        return false;
    }
    std::string rootKey;
    int64_t days = kDefaultDays;
    KeysStatement statement;
    for (size_t i = 2; i + 1 < args.size(); i += 2) {
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--root-key") {
            rootKey = value;
        } else if (name == "--version" && ParseCount(value, &statement.version)) {
        } else if (name == "--days" && ParseCount(value, &days)) {
        } else if (name == "--key" && IsReleaseKey(value) && value.find('-') == std::string::npos) {
            statement.keys.push_back(value);
        } else {
            *error = "bad option " + name + " " + value;
            return false;
        }
    }
    // A repeated --version or --days keeps the last value, while each --key is appended, so the
    // key count is checked only here. A version of 0 means --version was never given, since
    // ParseCount refuses 0.
    if (rootKey.empty() || statement.version == 0 || statement.keys.empty() ||
        statement.keys.size() > kMaxListedKeys) {
        *error = "keys needs --root-key, --version and 1 to " + std::to_string(kMaxListedKeys) +
                 " --key";
        return false;
    }
    // days is at most 10^12, so days * 86400 stays far inside int64_t. The default of 365 adds
    // 31,536,000 seconds.
    statement.expires = int64_t(std::time(nullptr)) + days * 86400;
    return WriteKeysStatement(rootKey, statement, args[1], error);
}

}  // namespace orv
