#pragma once
// Hashes finished files on a thread of its own, so the engine keeps transferring while a
// large file is checked. One thread, jobs in the order queued; the engine's thread
// collects the results in that order and acts on them itself. Internal to the engine.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace orv {

class Md5Verifier {
  public:
    struct Result {
        uint64_t id = 0;
        std::string digest;  // empty when the file could not be read
    };

    Md5Verifier() = default;
    ~Md5Verifier();
    Md5Verifier(const Md5Verifier&) = delete;
    Md5Verifier& operator=(const Md5Verifier&) = delete;

    // Queues the MD5 of the file at `path` under `id`; the thread starts on first use.
    void Submit(uint64_t id, const std::string& path);
    // The oldest finished result, if any.
    bool TakeResult(Result* result);
    // Waits up to `ms` milliseconds for a result to be ready; true when one is.
    bool WaitForResult(int ms);
    // Drops the queued jobs and the results not taken. A file being hashed now is
    // finished, and its result is dropped too.
    void Clear();
    // Clear, then ends the thread and waits for it.
    void Stop();

  private:
    struct Job {
        uint64_t id = 0;
        std::string path;
    };

    void Run();

    std::mutex lock_;
    std::condition_variable wake_;   // a job queued, or stopping
    std::condition_variable ready_;  // a result appended
    std::deque<Job> jobs_;           // guarded by lock_
    std::deque<Result> results_;     // guarded by lock_
    uint64_t generation_ = 0;        // guarded by lock_; Clear starts a new one
    bool stopping_ = false;          // guarded by lock_
    std::thread thread_;             // started and joined by the engine's thread
};

}  // namespace orv
