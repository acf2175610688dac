#include "manifest/FileMd5.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "manifest/Md5Digest.h"
#include "manifest/Sha256Digest.h"
#include "platform/IoPriority.h"
#include "platform/ThreadPriority.h"

namespace orv {

namespace {

// Large reads keep the digest close to the speed of the MD5 core itself.
constexpr size_t kReadBytes = size_t(1) << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The digest and byte count of the whole file, and its SHA-256 in the same pass when
// `sha256` is given; false when it cannot be opened or read, or when the digest
// library fails.
bool DigestFile(const std::string& path, std::string* md5, uint64_t* size,
                std::string* sha256 = nullptr) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    Md5Digest digest;
    std::unique_ptr<Sha256Digest> second(sha256 ? new Sha256Digest : nullptr);
    // A small file gets a buffer one byte longer than itself: one read and the end.
    std::error_code sizeError;
    const uintmax_t fileSize = std::filesystem::file_size(path, sizeError);
    const size_t bufferBytes =
        sizeError ? kReadBytes : size_t(std::min<uintmax_t>(fileSize + 1, kReadBytes));
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[bufferBytes]);
    uint64_t total = 0;
    for (;;) {
        const size_t got = std::fread(buffer.get(), 1, bufferBytes, file.get());
        if (!digest.Update(buffer.get(), got) || (second && !second->Update(buffer.get(), got))) {
            return false;
        }
        total += got;
        if (got < bufferBytes) {
            if (std::ferror(file.get())) {
                return false;
            }
            break;
        }
    }
    *md5 = digest.Finish();
    if (md5->empty()) {
        return false;
    }
    if (second) {
        *sha256 = second->Finish();
        if (sha256->empty()) {
            return false;
        }
    }
    *size = total;
    return true;
}

}  // namespace

bool FileMd5(const std::string& path, std::string* md5, int32_t* size) {
    std::string digest;
    uint64_t total = 0;
    if (!DigestFile(path, &digest, &total) ||
        total > uint64_t(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    *md5 = std::move(digest);
    if (size) {
        *size = static_cast<int32_t>(total);
    }
    return true;
}

bool FileHasMd5(const std::string& path, const std::string& expected) {
    std::string digest;
    uint64_t total = 0;
    return DigestFile(path, &digest, &total) && digest == expected;
}

bool FileMd5AndSha256(const std::string& path, std::string* md5, std::string* sha256) {
    uint64_t total = 0;
    return DigestFile(path, md5, &total, sha256);
}

bool FileHasDigests(const std::string& path, const std::string& md5, const std::string& sha256) {
    if (sha256.empty()) {
        return FileHasMd5(path, md5);
    }
    std::string gotMd5;
    std::string gotSha256;
    return FileMd5AndSha256(path, &gotMd5, &gotSha256) && gotMd5 == md5 && gotSha256 == sha256;
}

void HashFilesInOrder(const std::vector<std::string>& paths, unsigned threads,
                      const std::function<void(size_t index, const FileDigest& digest)>& onFile,
                      const FileHasher& hasher) {
    std::vector<FileDigest> digests(paths.size());
    std::vector<bool> done(paths.size(), false);
    std::mutex lock;
    std::condition_variable ready;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < paths.size(); i = next++) {
            FileDigest digest;
            if (hasher) {
                digest = hasher(i, paths[i]);
            } else {
                digest.ok = FileMd5(paths[i], &digest.md5, &digest.size);
            }
            std::lock_guard<std::mutex> guard(lock);
            digests[i] = std::move(digest);
            done[i] = true;
            ready.notify_one();
        }
    };
    // The workers read whole installs: they yield the disk and the processor to the
    // player's desktop and to the downloads. The calling thread, which hashes only when
    // no worker could start, keeps its priority.
    auto lowered = [&] {
        platform::LowerThreadPriority();
        platform::LowerIoPriority();
        work();
    };
    std::vector<std::thread> workers;
    try {
        for (unsigned i = 0; i < std::max(1u, threads) && i < paths.size(); ++i) {
            workers.emplace_back(lowered);
        }
    } catch (const std::system_error&) {
        // Fewer threads (maybe none): the calling thread takes a share below.
    }
    if (workers.empty()) {
        work();
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        FileDigest digest;
        {
            std::unique_lock<std::mutex> guard(lock);
            ready.wait(guard, [&] { return bool(done[i]); });
            digest = std::move(digests[i]);
        }
        onFile(i, digest);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

}  // namespace orv
