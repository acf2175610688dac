#pragma once
// The skin package: one zip archive whose entries lie below the top folder
// "resources/" (the resource root). Files are read whole by their name relative to that
// root ("lang/en.ini", "themes/default/global.xml"). While no archive is open, the same
// names are read from disk below "<disk folder>/resources/". Exactly one archive is open
// at a time. Lives on the UI thread; not thread-safe.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace uikit {

struct MemoryZipStream;

inline constexpr std::string_view kResourceRoot = "resources/";

// Largest file the package hands out; larger entries count as unreadable.
inline constexpr uint64_t kMaxPackageFileBytes = uint64_t(64) << 20;

class SkinPackage {
  public:
    SkinPackage();
    ~SkinPackage();
    SkinPackage(const SkinPackage&) = delete;
    SkinPackage& operator=(const SkinPackage&) = delete;

    // The folder that holds the "resources/" folder read while no archive is open
    // ("./" until set). A trailing '/' is optional.
    void SetDiskFolder(const std::string& folder);

    // Closes the open archive, then opens the zip file at `path` (empty password).
    // False, with nothing open, when the file cannot be read as a zip archive.
    bool OpenFile(const std::string& path);

    // Closes the open archive, then opens a copy of `image` as an in-memory zip archive
    // (empty password). False, with nothing open, when it is not a zip archive.
    bool OpenMemory(std::string_view image);

    // Closes the open archive, if any; reads then go to disk.
    void Close();
    bool IsOpen() const { return archive_ != nullptr; }

    // Reads the whole file `relative` into *out. False, with *out unchanged, when the
    // name is not a safe relative name, the file does not exist, it is larger than
    // `maxBytes`, or its data is damaged (bad compression, CRC mismatch, encryption
    // that the empty password does not open).
    bool ReadFile(const std::string& relative, std::string* out,
                  uint64_t maxBytes = kMaxPackageFileBytes) const;

    // True when the archive has an entry `relative` (with no archive: when the disk file
    // exists). The content is not checked.
    bool HasFile(const std::string& relative) const;

  private:
    struct EntryPosition {
        uint64_t directoryOffset;
        uint64_t fileNumber;
    };

    bool IndexEntries();
    bool ReadEntry(const EntryPosition& position, std::string* out, uint64_t maxBytes) const;
    std::string DiskPath(const std::string& relative) const;

    void* archive_ = nullptr;                  // the minizip handle (unzFile)
    std::string image_;                        // the bytes of an in-memory archive
    std::unique_ptr<MemoryZipStream> stream_;  // minizip's view of image_
    std::map<std::string, EntryPosition, std::less<>> entries_;  // below the root
    std::string diskFolder_ = "./";
};

}  // namespace uikit
