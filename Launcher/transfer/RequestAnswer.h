#pragma once
// The answers of the engine's blocking requests, returned to the caller. Plain data.
#include <cstdint>
#include <string>

namespace orv {

// A memory request's answer.
struct RequestAnswer {
    // False when the engine stopped running during the request: there is nothing to
    // act on.
    bool answered = false;
    int32_t code = 0;         // 0 success; -1 no address; -2 failed
    std::string requestText;  // the path (or URL) joined with the request body
    std::string body;         // the answer's body (on failure what arrived, if any)
    std::string message;      // the failure, or the parser's complaint about the body
};

// An existence probe's answer.
struct ProbeAnswer {
    // False when there was no current address: nothing was asked.
    bool addressed = false;
    // False without an address or when the engine stopped running.
    bool answered = false;
    int32_t code = 0;  // 0 an answer (found or not); -2 failed
    std::string requestText;
    bool exists = false;
    std::string message;
};

}  // namespace orv
