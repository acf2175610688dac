// zip_folder: packs sub-folders of a source folder into a zip archive under one top
// folder, so the build makes the skin package without an external zip program.
//
//   zip_folder OUT.zip TOP SOURCE SUBFOLDER... [--from SOURCE2 SUBFOLDER...]...
//
// Every regular file below SOURCE/SUBFOLDER becomes the entry "TOP/SUBFOLDER/...",
// deflated, in sorted order and with a fixed date, so equal input gives equal bytes.
// "--from" switches to another source folder (the images rendered in the build tree join
// the authored files); a name found in two sources is an error, not a silent overwrite.
// Names starting with '.' are left out.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool Hidden(const fs::path& relative) {
    for (const fs::path& part : relative) {
        if (part.string().starts_with(".")) {
            return true;
        }
    }
    return false;
}

// An entry name and the file it is read from.
using Entry = std::pair<std::string, fs::path>;

bool ListFiles(const fs::path& source, const std::string& subfolder, std::vector<Entry>* names) {
    std::error_code error;
    fs::recursive_directory_iterator walk(source / subfolder, error);
    if (error) {
        std::fprintf(stderr, "zip_folder: cannot list %s\n", (source / subfolder).c_str());
        return false;
    }
    for (const fs::directory_entry& entry : walk) {
        const fs::path relative = entry.path().lexically_relative(source);
        if (entry.is_regular_file(error) && !Hidden(relative)) {
            names->emplace_back(relative.generic_string(), entry.path());
        }
    }
    return true;
}

bool ReadBytes(const fs::path& path, std::string* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool AddEntry(zipFile archive, const std::string& name, const std::string& bytes) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, 9, 0) != ZIP_OK) {
        return false;
    }
    const bool written =
        zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    return zipCloseFileInZip(archive) == ZIP_OK && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: zip_folder OUT.zip TOP SOURCE SUBFOLDER... "
                     "[--from SOURCE SUBFOLDER...]...\n");
        return 2;
    }
    const fs::path output = argv[1];
    const std::string top = argv[2];
    fs::path source = argv[3];

    std::vector<Entry> names;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--from") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zip_folder: --from needs a folder\n");
                return 2;
            }
            source = argv[++i];
        } else if (!ListFiles(source, argv[i], &names)) {
            return 1;
        }
    }
    std::sort(names.begin(), names.end());
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (names[i].first == names[i - 1].first) {
            std::fprintf(stderr, "zip_folder: %s is in two sources\n", names[i].first.c_str());
            return 1;
        }
    }

    // Written beside the target and renamed, so a failed run leaves no half archive.
    const fs::path partial = output.string() + ".part";
    zipFile archive = zipOpen64(partial.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) {
        std::fprintf(stderr, "zip_folder: cannot create %s\n", partial.c_str());
        return 1;
    }
    bool ok = true;
    for (const auto& [name, path] : names) {
        std::string bytes;
        if (!ReadBytes(path, &bytes) || !AddEntry(archive, top + "/" + name, bytes)) {
            std::fprintf(stderr, "zip_folder: cannot add %s\n", name.c_str());
            ok = false;
            break;
        }
    }
    if (zipClose(archive, nullptr) != ZIP_OK) {
        ok = false;
    }
    std::error_code error;
    if (ok) {
        fs::rename(partial, output, error);
    }
    if (!ok || error) {
        fs::remove(partial, error);
        return 1;
    }
    return 0;
}
