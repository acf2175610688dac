/*
 * Overlaps hashing with production. Add fills 1 MiB blocks on the caller's thread and Queue hands
 * full ones to Run on the worker. Run hashes them in order and returns them to spare_ for reuse.
 * At most kBlocks blocks ever exist, so Add waits once all are queued. Finish flushes the partial
 * block, sets finishing_ and joins, after which the digests belong to the caller again.
 */
#include "manifest/Md5Pipe.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace orv {

Md5Pipe::Md5Pipe(bool withSha256) : sha256_(withSha256 ? new Sha256Digest : nullptr) {
    try {
        // If thread creation throws, thread_ stays unjoinable and every other method takes its
        // single-threaded path.
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread: Add hashes on the caller's thread.
    }
}

Md5Pipe::~Md5Pipe() {
    // Dropping the pipe without Finish still stops and joins the worker, which hashes whatever is
    // queued before leaving.
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(lock_);
            finishing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
}

void Md5Pipe::Add(const uint8_t* bytes, size_t length) {
    if (!thread_.joinable()) {
        digest_.Update(bytes, length);
        if (sha256_) {
            sha256_->Update(bytes, length);
        }
        return;
    }
    while (length > 0) {
        // A fresh or moved-from vector has no capacity, marking that a block must be obtained; a
        // reused spare keeps its capacity after clear.
        if (filling_.capacity() == 0) {
            std::unique_lock<std::mutex> lock(lock_);
            // Blocks here once all kBlocks are queued or being hashed, until Run returns one.
            changed_.wait(lock, [&] { return !spare_.empty() || blocks_ < kBlocks; });
            if (spare_.empty()) {
                ++blocks_;
                filling_.reserve(kBlockBytes);
            } else {
                filling_ = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        const size_t take = std::min(length, kBlockBytes - filling_.size());
        filling_.insert(filling_.end(), bytes, bytes + take);
        bytes += take;
        length -= take;
        if (filling_.size() == kBlockBytes) {
            Queue(std::move(filling_));
            filling_ = std::vector<uint8_t>();
        }
    }
}

std::string Md5Pipe::Finish() {
    if (thread_.joinable()) {
        if (!filling_.empty()) {
            Queue(std::move(filling_));
            filling_ = std::vector<uint8_t>();
        }
        {
            std::lock_guard<std::mutex> lock(lock_);
            finishing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    if (sha256_) {
        sha256Text_ = sha256_->Finish();
    }
    return digest_.Finish();
}

void Md5Pipe::Queue(std::vector<uint8_t> block) {
    {
        std::lock_guard<std::mutex> lock(lock_);
        queued_.push_back(std::move(block));
    }
    changed_.notify_all();
}

void Md5Pipe::Run() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        changed_.wait(lock, [&] { return finishing_ || !queued_.empty(); });
        if (queued_.empty()) {
            return;  // finishing, and every block is hashed
        }
        std::vector<uint8_t> block = std::move(queued_.front());
        queued_.pop_front();
        lock.unlock();
        digest_.Update(block.data(), block.size());
        if (sha256_) {
            sha256_->Update(block.data(), block.size());
        }
        block.clear();
        lock.lock();
        spare_.push_back(std::move(block));
        changed_.notify_all();
    }
}

}  // namespace orv
