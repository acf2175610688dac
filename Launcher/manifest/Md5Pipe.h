#pragma once
// Hashes bytes on a thread of its own while the caller goes on producing them, for
// example a file's MD5 taken from the bytes as they are written instead of reading the
// file back afterwards. Add copies the bytes into one of a few 1 MiB blocks and returns
// at once unless every block still waits to be hashed. Used by one producing thread.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "manifest/Md5Digest.h"
#include "manifest/Sha256Digest.h"

namespace orv {

class Md5Pipe {
  public:
    // Starts the hashing thread; without one, Add hashes on the caller's thread. With
    // `withSha256` the same bytes also go through SHA-256 (see Sha256).
    explicit Md5Pipe(bool withSha256 = false);
    // Waits for the thread; the digest is dropped when Finish was not called.
    ~Md5Pipe();
    Md5Pipe(const Md5Pipe&) = delete;
    Md5Pipe& operator=(const Md5Pipe&) = delete;

    void Add(const uint8_t* bytes, size_t length);
    // Waits until every byte added is hashed and gives the digest (32 lower-case
    // hexadecimal digits); empty when the digest library failed. Call once.
    std::string Finish();
    // After Finish: the SHA-256 of the bytes (64 lower-case hexadecimal digits); empty
    // without `withSha256` or when the digest library failed.
    const std::string& Sha256() const { return sha256Text_; }

  private:
    static constexpr size_t kBlockBytes = size_t(1) << 20;
    static constexpr size_t kBlocks = 4;

    void Queue(std::vector<uint8_t> block);
    void Run();

    Md5Digest digest_;                      // the thread's alone while it runs
    std::unique_ptr<Sha256Digest> sha256_;  // likewise; null without SHA-256
    std::string sha256Text_;                // the producer's, set by Finish
    std::vector<uint8_t> filling_;          // the producer's block being filled
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queued_;  // guarded by lock_; blocks to hash in order
    size_t blocks_ = 0;                        // guarded by lock_; blocks made so far
    std::vector<std::vector<uint8_t>> spare_;  // guarded by lock_; hashed blocks to reuse
    bool finishing_ = false;                   // guarded by lock_
    std::thread thread_;
};

}  // namespace orv
