#pragma once
// The automation socket: a Unix socket, for peers of our own user only, that answers
// a line protocol (one JSON object per line, one answer per line; uikit/README.md)
// about the toolkit's windows. Everything runs on the UI thread: the socket and its
// connections are watched by socket notifiers of the thread's event loop. Nothing a
// peer sends can end the program: bad lines get an error answer, an over-long line
// closes its connection.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "uikit/automation/AutomationCommands.h"

class QSocketNotifier;

namespace uikit {

class AutomationServer {
  public:
    // Longest request line in bytes, without its newline.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    // Connections served at once; further ones are closed at once.
    static constexpr std::size_t kMaxClients = 16;

    explicit AutomationServer(WindowProvider windows);
    // Closes the socket.
    ~AutomationServer();
    AutomationServer(const AutomationServer&) = delete;
    AutomationServer& operator=(const AutomationServer&) = delete;

    // Listens at `path` (mode 0600; a stale socket of ours there is replaced). False,
    // with a message in *error (may be null), when it cannot, or already listens.
    bool Listen(const std::string& path, std::string* error);
    // Closes every connection and removes the socket file. Not from inside a request.
    void Close();
    bool IsListening() const { return listenFd_ >= 0; }

  private:
    struct Client;
    class Depth;

    void AcceptPending();
    void OnReadable(uint64_t id);
    void OnWritable(uint64_t id);
    void AnswerLines(uint64_t id);
    // Writes what the peer takes now; false when the client was dropped.
    bool Flush(uint64_t id);
    void Drop(uint64_t id);
    Client* Find(uint64_t id);
    // Deletes dropped clients; only when no handler of ours is on the stack.
    void PurgeDropped();

    WindowProvider windows_;
    std::string path_;
    int listenFd_ = -1;
    std::unique_ptr<QSocketNotifier> listener_;
    uint64_t nextId_ = 1;
    std::map<uint64_t, std::unique_ptr<Client>> clients_;
    std::vector<std::unique_ptr<Client>> dropped_;
    int depth_ = 0;  // handlers of ours on the stack (requests may run nested loops)
};

}  // namespace uikit
