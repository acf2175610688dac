#pragma once
// Reports waiting to be sent: one queue per URL, which the idle flow drains one report
// at a time, or a report sent at once.
//
// Lives on the worker thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace orv {

class ReportQueue {
  public:
    // Sends one report (blocking); failures are the sender's to hide.
    using Sender = std::function<void(const std::string& body, const std::string& url)>;

    explicit ReportQueue(Sender send) : send_(std::move(send)) {}

    // Sends the report now (`atOnce`) or appends it to the queue of `url`.
    void Post(const std::string& body, const std::string& url, bool atOnce);
    // Sends the first queued report of the first URL (in byte order) that has one.
    void SendNext();
    size_t Queued(const std::string& url) const;
    // Drops every queued report (the engine stops).
    void Clear() { queues_.clear(); }

  private:
    Sender send_;                                            // worker thread
    std::map<std::string, std::deque<std::string>> queues_;  // worker thread
};

}  // namespace orv
