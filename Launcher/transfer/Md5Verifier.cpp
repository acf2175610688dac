/*
 * Runs queued hash jobs on a pool of worker threads and hands their results back to the caller.
 * Submit appends a job under lock_ and starts threads up to kThreads. Each Run loop takes the
 * oldest job, hashes it with the lock released, and appends the result that TakeResult or
 * WaitForResult then sees. A generation counter, raised by Clear and Stop, makes a thread drop the
 * result of any job it took before the raise.
 */
#include "transfer/Md5Verifier.h"

#include <chrono>

#include "manifest/FileMd5.h"

namespace orv {

Md5Verifier::~Md5Verifier() {
    Stop();
}

void Md5Verifier::Submit(uint64_t id, const std::string& path, bool withSha256) {
    {
        std::lock_guard<std::mutex> lock(lock_);
        // A Submit after Stop clears the stop flag, so the threads started next do not exit at
        // once.
        stopping_ = false;
        jobs_.push_back(Job{id, path, withSha256});
    }
    while (threads_.size() < kThreads) {
        threads_.emplace_back([this] { Run(); });
    }
    wake_.notify_one();
}

bool Md5Verifier::TakeResult(Result* result) {
    std::lock_guard<std::mutex> lock(lock_);
    if (results_.empty()) {
        return false;
    }
    *result = std::move(results_.front());
    results_.pop_front();
    return true;
}

bool Md5Verifier::WaitForResult(int ms) {
    std::unique_lock<std::mutex> lock(lock_);
    return ready_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !results_.empty(); });
}

void Md5Verifier::Clear() {
    std::lock_guard<std::mutex> lock(lock_);
    jobs_.clear();
    results_.clear();
    ++generation_;
}

void Md5Verifier::Stop() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        jobs_.clear();
        results_.clear();
        ++generation_;
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

void Md5Verifier::Run() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) {
            return;
        }
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Taken before the lock is released: if Clear or Stop runs during the hash, the check
        // below sees a different count and drops the result.
        const uint64_t generation = generation_;
        lock.unlock();
        Result result;
        result.id = job.id;
        const bool read = job.withSha256
                              ? FileMd5AndSha256(job.path, &result.digest, &result.sha256)
                              : FileMd5(job.path, &result.digest, nullptr);
        if (!read) {
            result.digest.clear();
            result.sha256.clear();
        }
        lock.lock();
        if (generation == generation_) {
            results_.push_back(std::move(result));
            ready_.notify_all();
        }
    }
}

}  // namespace orv
