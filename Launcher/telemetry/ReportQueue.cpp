#include "telemetry/ReportQueue.h"

namespace orv {

void ReportQueue::Post(const std::string& body, const std::string& url, bool atOnce) {
    if (atOnce) {
        send_(body, url);
        return;
    }
    queues_[url].push_back(body);
}

void ReportQueue::SendNext() {
    for (auto& [url, bodies] : queues_) {
        if (!bodies.empty()) {
            const std::string body = std::move(bodies.front());
            bodies.pop_front();
            // The sender may post again: the URL is copied before the map can change.
            const std::string target = url;
            send_(body, target);
            return;
        }
    }
}

size_t ReportQueue::Queued(const std::string& url) const {
    auto it = queues_.find(url);
    return it == queues_.end() ? 0 : it->second.size();
}

}  // namespace orv
