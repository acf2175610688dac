#pragma once
// `orv-publish keys FILE --root-key ROOT.key --version N --key BASE64... [--days N]`:
// writes the keys statement that makes the listed release keys trusted by launchers
// with "ReleaseRootKeys" (README.md, key rotation). Plain function.
#include <string>
#include <vector>

namespace orv {

// `args` as given after the program name ("keys" first). False with *error set on a
// usage error or failure.
bool RunKeysCommand(const std::vector<std::string>& args, std::string* error);

}  // namespace orv
