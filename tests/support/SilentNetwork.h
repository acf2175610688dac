#pragma once
// Peers that never answer, for tests of requests cut off by a stop: a server that takes
// the connection and says nothing, an address that drops every packet, and a name
// whose resolver never replies. Each holds its sockets until it is destroyed.
#include <string>
#include <vector>

namespace orvtest {

class SilentPeer {
  public:
    SilentPeer() = default;
    ~SilentPeer();
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;

    // A listening socket on 127.0.0.1 that is never accepted from: the system completes
    // the connection, the request is sent and no byte ever comes back.
    bool AcceptAndStaySilent();
    // A listening socket whose backlog is kept full: the system drops every further
    // connection attempt, as a dead address does (the client waits in connect).
    bool DropEveryPacket();
    // This thread and the threads it starts get a mount namespace of their own whose
    // resolver configuration names 127.0.0.1, where a socket takes every query and never
    // replies. Needs a network namespace of its own (binds port 53 of its loopback).
    // False, with `why`, where the system does not allow it.
    bool SilenceTheResolver(std::string* why);

    // "http://127.0.0.1:PORT/" of the listening socket.
    std::string BaseUrl() const;

  private:
    int Listen(int backlog);

    int port_ = 0;
    std::vector<int> fds_;
};

}  // namespace orvtest
