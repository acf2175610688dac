// Fuzz entry for the directory service's answers: content-network and channel address
// lists. Whatever is accepted must be a list of well-formed web addresses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/AddressList.h"
#include "config/GateConfig.h"

namespace {

// Aborts on the first address that orv::IsWebAddress rejects, so the fuzzer records the input as a
// crash; an empty list passes.
void RequireWebAddresses(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses) {
        if (!orv::IsWebAddress(address)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    // The same input goes through both modes, so an answer must meet the checks whether or not
    // pre-download addresses are asked for.
    for (const bool wantPreDownload : {false, true}) {
        std::vector<std::string> addresses;
        std::vector<std::string> preDownload;
        std::string error;
        if (orv::AnswerAddresses(answer, &addresses, &preDownload, &error, wantPreDownload)) {
            // Accepting an answer yet returning no addresses aborts, as does refusing one without
            // filling `error`.
            if (addresses.empty()) {
                std::abort();
            }
            RequireWebAddresses(addresses);
            RequireWebAddresses(preDownload);
        } else if (error.empty()) {
            std::abort();
        }
    }
    // The channel parser is held to the same rules: acceptance means a non-empty list of web
    // addresses, and refusal needs a message.
    std::vector<std::string> channel;
    std::string error;
    if (orv::ChannelAnswerAddresses(answer, &channel, &error)) {
        if (channel.empty()) {
            std::abort();
        }
        RequireWebAddresses(channel);
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
