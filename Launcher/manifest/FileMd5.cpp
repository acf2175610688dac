#include "manifest/FileMd5.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace orv {

namespace {

// Large reads keep the digest close to the speed of the MD5 core itself.
constexpr size_t kReadBytes = size_t(1) << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The digest and byte count of the whole file; false when it cannot be opened or
// read, or when the digest library fails.
bool DigestFile(const std::string& path, std::string* md5, uint64_t* size) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        return false;
    }
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kReadBytes]);
    uint64_t total = 0;
    for (;;) {
        const size_t got = std::fread(buffer.get(), 1, kReadBytes, file.get());
        if (got > 0 && EVP_DigestUpdate(context.get(), buffer.get(), got) != 1) {
            return false;
        }
        total += got;
        if (got < kReadBytes) {
            if (std::ferror(file.get())) {
                return false;
            }
            break;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &digestLength) != 1) {
        return false;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    md5->clear();
    for (unsigned int i = 0; i < digestLength; ++i) {
        md5->push_back(kHex[digest[i] >> 4]);
        md5->push_back(kHex[digest[i] & 0x0F]);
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

void HashFilesInOrder(const std::vector<std::string>& paths, unsigned threads,
                      const std::function<void(size_t index, const FileDigest& digest)>& onFile) {
    std::vector<FileDigest> digests(paths.size());
    std::vector<bool> done(paths.size(), false);
    std::mutex lock;
    std::condition_variable ready;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < paths.size(); i = next++) {
            FileDigest digest;
            digest.ok = FileMd5(paths[i], &digest.md5, &digest.size);
            std::lock_guard<std::mutex> guard(lock);
            digests[i] = std::move(digest);
            done[i] = true;
            ready.notify_one();
        }
    };
    std::vector<std::thread> workers;
    try {
        for (unsigned i = 0; i < std::max(1u, threads) && i < paths.size(); ++i) {
            workers.emplace_back(work);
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
