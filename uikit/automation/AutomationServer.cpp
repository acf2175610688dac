#include "uikit/automation/AutomationServer.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "platform/UnixSocket.h"

namespace uikit {

namespace {

// Bytes read per wake-up: with the line cap it bounds a connection's input buffer.
constexpr std::size_t kReadChunk = 16 * 1024;
// A peer that stops reading its answers is dropped beyond this much pending output.
constexpr std::size_t kMaxPendingOutput = 4 * 1024 * 1024;

std::string TooLongAnswer() {
    return "{\"ok\":false,\"error\":\"line longer than " +
           std::to_string(AutomationServer::kMaxLineBytes) + " bytes\"}\n";
}

}  // namespace

struct AutomationServer::Client {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> reader;
    std::unique_ptr<QSocketNotifier> writer;
    std::string input;
    std::string output;
    bool busy = false;    // one of its requests is being answered
    bool ending = false;  // no more input: closed once its output is written
};

// Counts our handlers on the stack; dropped clients are deleted only at depth zero.
class AutomationServer::Depth {
  public:
    explicit Depth(AutomationServer& server) : server_(server) {
        if (server_.depth_ == 0) {
            server_.PurgeDropped();
        }
        ++server_.depth_;
    }
    ~Depth() { --server_.depth_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

  private:
    AutomationServer& server_;
};

AutomationServer::AutomationServer(WindowProvider windows) : windows_(std::move(windows)) {}

AutomationServer::~AutomationServer() {
    Close();
}

bool AutomationServer::Listen(const std::string& path, std::string* error) {
    if (listenFd_ >= 0) {
        if (error != nullptr) {
            *error = "already listening";
        }
        return false;
    }
    const int fd = platform::ListenUnixNonBlocking(path);
    if (fd < 0) {
        if (error != nullptr) {
            *error = "cannot listen on " + path + ": " + std::strerror(errno);
        }
        return false;
    }
    listenFd_ = fd;
    path_ = path;
    listener_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(listener_.get(), &QSocketNotifier::activated, listener_.get(),
                     [this] { AcceptPending(); });
    return true;
}

void AutomationServer::Close() {
    while (!clients_.empty()) {
        Drop(clients_.begin()->first);
    }
    dropped_.clear();
    if (listenFd_ >= 0) {
        listener_.reset();
        platform::CloseFd(listenFd_);
        platform::RemoveSocketFile(path_);
        listenFd_ = -1;
    }
}

void AutomationServer::AcceptPending() {
    Depth depth(*this);
    for (;;) {
        const int fd = platform::AcceptUnix(listenFd_);
        if (fd < 0) {
            return;  // none pending, or an error that the next wake-up retries
        }
        // Another user's peer is refused before a byte is read.
        if (!platform::PeerIsSameUser(fd) || clients_.size() >= kMaxClients) {
            platform::CloseFd(fd);
            continue;
        }
        const uint64_t id = nextId_++;
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->reader = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        client->writer = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        client->writer->setEnabled(false);
        QObject::connect(client->reader.get(), &QSocketNotifier::activated, client->reader.get(),
                         [this, id] { OnReadable(id); });
        QObject::connect(client->writer.get(), &QSocketNotifier::activated, client->writer.get(),
                         [this, id] { OnWritable(id); });
        clients_.emplace(id, std::move(client));
    }
}

void AutomationServer::OnReadable(uint64_t id) {
    Depth depth(*this);
    Client* client = Find(id);
    if (client == nullptr) {
        return;
    }
    char buffer[kReadChunk];
    const long got = platform::ReadAvailable(client->fd, buffer, sizeof(buffer));
    if (got > 0) {
        client->input.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
        client->ending = true;
        client->reader->setEnabled(false);
    } else if (got != -EAGAIN) {
        Drop(id);
        return;
    }
    AnswerLines(id);
}

void AutomationServer::OnWritable(uint64_t id) {
    Depth depth(*this);
    Flush(id);
}

void AutomationServer::AnswerLines(uint64_t id) {
    Client* client = Find(id);
    // A request of this client is being answered further up the stack (a nested
    // loop): its lines wait, so answers keep the order of the requests.
    if (client == nullptr || client->busy) {
        return;
    }
    client->busy = true;
    for (;;) {
        const std::size_t end = client->input.find('\n');
        if (end == std::string::npos ? client->input.size() > kMaxLineBytes : end > kMaxLineBytes) {
            client->input.clear();
            client->output += TooLongAnswer();
            client->ending = true;
            client->reader->setEnabled(false);
            break;
        }
        if (end == std::string::npos) {
            break;
        }
        std::string line = client->input.substr(0, end);
        client->input.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string answer = AnswerRequest(line, windows_);
        // The request may have run a nested loop in which this client went away.
        client = Find(id);
        if (client == nullptr) {
            return;
        }
        client->output += answer;
        client->output += '\n';
        if (client->output.size() > kMaxPendingOutput) {
            Drop(id);
            return;
        }
    }
    client->busy = false;
    Flush(id);
}

bool AutomationServer::Flush(uint64_t id) {
    Client* client = Find(id);
    if (client == nullptr) {
        return false;
    }
    while (!client->output.empty()) {
        const long put =
            platform::WriteAvailable(client->fd, client->output.data(), client->output.size());
        if (put == -EAGAIN) {
            client->writer->setEnabled(true);
            return true;
        }
        if (put <= 0) {
            Drop(id);
            return false;
        }
        client->output.erase(0, static_cast<std::size_t>(put));
    }
    client->writer->setEnabled(false);
    if (client->ending && !client->busy) {
        Drop(id);
        return false;
    }
    return true;
}

void AutomationServer::Drop(uint64_t id) {
    auto found = clients_.find(id);
    if (found == clients_.end()) {
        return;
    }
    std::unique_ptr<Client> client = std::move(found->second);
    clients_.erase(found);
    // Disabled before the descriptor closes, and deleted later: one of them may be
    // the notifier whose signal is being handled right now.
    client->reader->setEnabled(false);
    client->writer->setEnabled(false);
    platform::CloseFd(client->fd);
    client->fd = -1;
    dropped_.push_back(std::move(client));
}

AutomationServer::Client* AutomationServer::Find(uint64_t id) {
    auto found = clients_.find(id);
    return found == clients_.end() ? nullptr : found->second.get();
}

void AutomationServer::PurgeDropped() {
    dropped_.clear();
}

}  // namespace uikit
