#pragma once
// Hashes finished files on threads of their own, so the engine keeps transferring while a
// large file is checked. Two threads take the jobs in the order queued, so a backlog of
// checks left when the transfers end is hashed on two cores; results come in the order
// they finish, under their ids, and the engine's thread acts on them itself. Internal to
// the engine.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv {

class Md5Verifier {
  public:
    struct Result {
        uint64_t id = 0;
        std::string digest;  // empty when the file could not be read
        std::string sha256;  // asked for with the job; empty otherwise
    };

    Md5Verifier() = default;
    ~Md5Verifier();
    Md5Verifier(const Md5Verifier&) = delete;
    Md5Verifier& operator=(const Md5Verifier&) = delete;

    // How many files are hashed at once.
    static constexpr size_t kThreads = 2;

    // Queues the MD5 of the file at `path` under `id` (and its SHA-256 in the same pass
    // with `withSha256`); the threads start on first use.
    void Submit(uint64_t id, const std::string& path, bool withSha256 = false);
    // The oldest finished result, if any.
    bool TakeResult(Result* result);
    // Waits up to `ms` milliseconds for a result to be ready; true when one is.
    bool WaitForResult(int ms);
    // Drops the queued jobs and the results not taken. Files being hashed now are
    // finished, and their results are dropped too.
    void Clear();
    // Clear, then ends the threads and waits for them.
    void Stop();

  private:
    struct Job {
        uint64_t id = 0;
        std::string path;
        bool withSha256 = false;
    };

    void Run();

    std::mutex lock_;
    std::condition_variable wake_;      // a job queued, or stopping
    std::condition_variable ready_;     // a result appended
    std::deque<Job> jobs_;              // guarded by lock_
    std::deque<Result> results_;        // guarded by lock_
    uint64_t generation_ = 0;           // guarded by lock_; Clear starts a new one
    bool stopping_ = false;             // guarded by lock_
    std::vector<std::thread> threads_;  // started and joined by the engine's thread
};

}  // namespace orv
